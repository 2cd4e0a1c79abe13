/*
 * Builds the names and the table layout of the yearly billing files, and opens a month's table for
 * appending. ProbeYearFile tells what a year file is from its first 16 bytes. BillingFileName and
 * BillingTableName name the file and the month table for a given day. OpenBillingTableForAppend
 * finds that table in the file, or creates it from AddBillingFieldDefs and AddBillingIndexDefs,
 * then opens it so that SetBillingRow can fill each appended row.
 */
#include "billing/BillingFiles.h"

#include "billing/BillingMonthNames.h"
#include "billing/TConvBilhete.h"

#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TFieldDefs.h"
#include "db/TIndexDefs.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rudavi {

YearFileKind ProbeYearFile(const QString& path, int* error) {
    // O_CLOEXEC keeps the descriptor out of any process started while it is open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        // Only ENOENT means Missing; any other failure, such as no permission or no descriptor
        // left, is Unopenable with its errno in *error.
        return errno == ENOENT ? YearFileKind::Missing : YearFileKind::Unopenable;
    }
    char head[16];
    ssize_t n = 0;
    // A read cut short by a signal is tried again instead of being taken as a failure.
    do {
        n = ::read(fd, head, sizeof head);
    } while (n < 0 && errno == EINTR);
    *error = n < 0 ? errno : 0;
    ::close(fd);
    if (n < 0) return YearFileKind::Unopenable;
    static const char kSqliteHead[] = "SQLite format 3"; // and its NUL
    // The file is Ours only when one read returns all 16 bytes and they equal the 15 characters
    // plus the terminating NUL; an empty or shorter file is NotOurs.
    return n == sizeof head && std::memcmp(head, kSqliteHead, sizeof head) == 0 ? YearFileKind::Ours
                                                                                : YearFileKind::NotOurs;
}

QString BillingFileName(const QDate& today, bool modem) {
    // The year is zero-padded to four digits, so year 987 through the modem gives "M0987.mdb".
    return QStringLiteral("%1%2.mdb")
        .arg(QChar(modem ? u'M' : u'B'))
        .arg(today.year(), 4, 10, QLatin1Char('0'));
}

QString BillingTableName(const QDate& today, bool modem, uint32_t remoteIdByte,
                         const MonthNameProvider& monthName) {
    // The widths are minimums: identification byte 7 in month 3 gives "M07D03", and the unset byte
    // 255 gives "M255D03".
    if (modem)
        return QStringLiteral("M%1D%2")
            .arg(remoteIdByte, 2, 10, QLatin1Char('0'))
            .arg(today.month(), 2, 10, QLatin1Char('0'));
    // Without a provider the name comes from LanguageMonthName with an empty language text.
    return monthName ? monthName(today.month()) : LanguageMonthName(QString(), today.month());
}

void AddBillingFieldDefs(TFieldDefs& fields) {
    fields.Add(QStringLiteral("FLAG"), ftString, 8);
    fields.Add(QStringLiteral("RAMAL"), ftString, 3);
    fields.Add(QStringLiteral("TRONCO"), ftString, 2);
    fields.Add(QStringLiteral("DATA"), ftDateTime);
    fields.Add(QStringLiteral("DURACAO"), ftDateTime);
    fields.Add(QStringLiteral("TEMPO"), ftSmallint);
    fields.Add(QStringLiteral("NUMERO"), ftString, 20);
    fields.Add(QStringLiteral("CONTA"), ftString, 3);
}

void AddBillingIndexDefs(TIndexDefs& indexes) {
    indexes.Add(QStringLiteral("DATA"), QStringLiteral("DATA"), 0);
}

void SetBillingRow(TDaoTable& table, const TConvBilhete& record) {
    table.SetFieldValues(QStringLiteral("FLAG"), record.FLAG);
    table.SetFieldValues(QStringLiteral("RAMAL"), record.RAMAL);
    table.SetFieldValues(QStringLiteral("TRONCO"), record.TRONCO);
    table.SetFieldValues(QStringLiteral("CONTA"), record.CONTA);
    table.SetFieldValues(QStringLiteral("DATA"), record.DATA);
    table.SetFieldValues(QStringLiteral("DURACAO"), record.DURACAO);
    table.SetFieldValues(QStringLiteral("TEMPO"), static_cast<int>(record.TEMPO));
    table.SetFieldValues(QStringLiteral("NUMERO"), record.NUMERO);
}

void OpenBillingTableForAppend(TDaoDatabase& db, TDaoTable& table, const QString& name) {
    QString stored;
    const QStringList tables = db.TableNames();
    for (const QString& existing : tables)
        if (existing.compare(name, Qt::CaseInsensitive) == 0) stored = existing;
    // A month the file holds under another known naming is that month's table, never a second one.
    if (stored.isEmpty()) {
        // A nonzero month from MonthOf means the name reads as a month, and the file is searched
        // for that month's table under another naming.
        const BillingMonthNames known({});
        if (const int month = known.MonthOf(name)) stored = known.Find(tables, month);
    }
    // An existing table keeps its stored spelling; only a table that is not found takes `name`.
    table.SetTableName(stored.isEmpty() ? name : stored);
    if (stored.isEmpty()) {
        // The definitions are cleared before adding, so that definitions left on the component by
        // an earlier table do not join the new one's.
        table.FieldDefs.Clear();
        AddBillingFieldDefs(table.FieldDefs);
        table.IndexDefs.Clear();
        AddBillingIndexDefs(table.IndexDefs);
        table.CreateTable();
    }
    // The append-only option must be set before Open to take effect on this opening.
    table.SetOpenOptions(dbAppendOnly);
    table.Open();
}

} // namespace rudavi
