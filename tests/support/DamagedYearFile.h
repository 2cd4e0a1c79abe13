#pragma once
// A yearly billing file damaged as files are in the field: its header overwritten (another program wrote
// over it), a page of other bytes inside (a disk error), cut short (a copy that stopped), or a byte of a
// stored date turned into a letter (a bit flipped on the disk; every page stays well-formed). For the
// tests of the start, the chooser and the capture on such a file.
#include "db/SqliteConnection.h"
#include "support/BillingTable.h"

#include <QFile>
#include <QString>

namespace rudavi::test {

enum class YearFileDamage { Header, Page, Cut, DateLetter };

inline const char* YearFileDamageName(YearFileDamage damage) {
    switch (damage) {
    case YearFileDamage::Header:
        return "header overwritten";
    case YearFileDamage::Page:
        return "a page of other bytes";
    case YearFileDamage::Cut:
        return "cut short";
    case YearFileDamage::DateLetter:
        return "a date byte turned into a letter";
    }
    return "";
}

// A sound billing file at `path` with a month of calls, a dozen pages long, then damaged.
inline bool WriteDamagedYearFile(const QString& path, YearFileDamage damage) {
    {
        TDaoDatabase db;
        db.CreateMdbFile(path);
        db.SetDatabase(path);
        db.SetConnected(true);
        CreateBillingTable(db, QStringLiteral("março"));
        for (int i = 0; i < 300; ++i)
            db.Execute(QStringLiteral("insert into [março] (FLAG, RAMAL, TRONCO, DATA, TEMPO, NUMERO, CONTA) "
                                      "values ('--------', '201', '1', '2009-03-05 10:00:00', 6, :n, '---')"),
                       {{QStringLiteral("n"), QStringLiteral("0800%1").arg(i, 12, 10, QLatin1Char('0'))}});
        db.SetConnected(false);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray bytes = file.readAll();
    const int pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    if (bytes.size() < 6 * pageSize) return false;
    QByteArray other(pageSize, '\0');
    uint32_t x = 0x9E3779B9u;
    for (char& byte : other) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        byte = static_cast<char>(x >> 24);
    }
    switch (damage) {
    case YearFileDamage::Header:
        return file.seek(0) && file.write(other.left(100)) == 100;
    case YearFileDamage::Page:
        return file.seek(3 * pageSize) && file.write(other) == pageSize;
    case YearFileDamage::Cut:
        return file.resize(bytes.size() / 2 / pageSize * pageSize);
    case YearFileDamage::DateLetter: {
        // The day of the first call stored: "2009-03-x5 10:00:00".
        const qsizetype at = bytes.indexOf("2009-03-05 10:00:00");
        return at > 0 && file.seek(at + 9) && file.write("x", 1) == 1;
    }
    }
    return false;
}

} // namespace rudavi::test
