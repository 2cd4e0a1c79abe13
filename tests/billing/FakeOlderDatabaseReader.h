/*
 * Stands in for the older-database reader with Access files held in memory, so import tests choose
 * for each file the tables, columns and rows a read sees. A test fills files; Open then picks one
 * by its bare name and points at its table list, and TableNames, RowCount and ReadRows answer from
 * that list until Close or the next Open. Helpers build the billing column list, rows of March
 * 2009 and a ready two-file setup.
 */
#pragma once
// An older installation's Access databases held in memory: files by bare name, each with its tables in
// catalogue order, each table with its columns and rows.
#include "billing/OlderDatabaseReader.h"

#include <QDateTime>
#include <QFileInfo>
#include <map>
#include <vector>

namespace rudavi::test {

struct FakeOlderTable {
    QString name;
    QStringList columns;
    std::vector<QVariantList> rows;
};

class FakeOlderDatabaseReader : public OlderDatabaseReader {
public:
    std::map<QString, std::vector<FakeOlderTable>> files; // by bare file name
    QStringList opened;                                   // every Open, by bare name

    // Close comes first, so a failed Open leaves no file open and later calls find no table; the
    // name is recorded in opened even when the file is missing.
    bool Open(const QString& path, QString* error) override {
        Close();
        const QString name = QFileInfo(path).fileName();
        opened << name;
        const auto it = files.find(name);
        if (it == files.end()) {
            if (error) *error = path + QStringLiteral(": not an Access database");
            return false;
        }
        // Points into the map's own vector, not a copy, so rows a test edits after Open are the
        // rows later reads see.
        open_ = &it->second;
        return true;
    }
    void Close() override { open_ = nullptr; }
    QStringList TableNames() const override {
        QStringList names;
        if (open_)
            for (const auto& t : *open_) names << t.name;
        return names;
    }
    qint64 RowCount(const QString& table, QString* error) override {
        const FakeOlderTable* t = Find(table);
        if (!t && error) *error = table + QStringLiteral(": no such table");
        // -1 stands for a missing table or no open file; the error text is set only when a pointer
        // is given.
        return t ? qint64(t->rows.size()) : -1;
    }
    bool ReadRows(const QString& table, QStringList* columns, const RowSink& sink, QString* error) override {
        const FakeOlderTable* t = Find(table);
        if (!t) {
            if (error) *error = table + QStringLiteral(": no such table");
            return false;
        }
        if (columns) *columns = t->columns;
        // A sink that returns false ends the read early, yet ReadRows still reports success.
        for (const auto& row : t->rows)
            if (!sink(row)) break;
        return true;
    }

private:
    const FakeOlderTable* Find(const QString& table) const {
        if (open_)
            for (const auto& t : *open_)
                if (t.name == table) return &t;
        return nullptr;
    }
    const std::vector<FakeOlderTable>* open_ = nullptr;
};

inline QStringList OlderBillingColumns() {
    return {"FLAG", "RAMAL", "TRONCO", "DATA", "DURACAO", "TEMPO", "NUMERO", "CONTA"};
}

// One older row: flag number, extension, number, day of March 2009 at 10:00, TEMPO text.
inline QVariantList OlderRow(QVariant flag, const char* ramal, const char* numero, int day,
                             const char* tempo = "", const char* tronco = "01") {
    // DURACAO is a time on Jet's day zero, 30/12/1899, whose seconds are the day number, so each
    // row's duration differs: day 3 gives 00:01:03.
    return {flag,
            QString::fromLatin1(ramal),
            QString::fromLatin1(tronco),
            QDateTime(QDate(2009, 3, day), QTime(10, 0)),
            QDateTime(QDate(1899, 12, 30), QTime(0, 1, day)),
            QString::fromLatin1(tempo),
            QString::fromLatin1(numero),
            QStringLiteral("")};
}

// Bil2009 with "janeiro" (3 rows) and "fevereiro" (2), Mod2009 with "M255D01" (1).
inline void TwoOlderFiles(FakeOlderDatabaseReader& reader) {
    reader.files[QStringLiteral("Bil2009.mdb")] = {
        {QStringLiteral("janeiro"),
         OlderBillingColumns(),
         {OlderRow(0x8A, "201", "33224455", 1, "12s"), OlderRow(0, "-", "45", 2),
          OlderRow(2, "202", "9", 3, "Nao")}},
        {QStringLiteral("fevereiro"),
         OlderBillingColumns(),
         {OlderRow(0, "203", "1", 4), OlderRow(0, "204", "2", 5)}},
    };
    reader.files[QStringLiteral("Mod2009.mdb")] = {
        {QStringLiteral("M255D01"), OlderBillingColumns(), {OlderRow(1, "205", "3", 6)}},
    };
}

} // namespace rudavi::test
