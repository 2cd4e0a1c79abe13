// The rows of an older table waiting in the import's staging file come back as they went in, in order,
// over several blocks and a part of one; the file goes with the staging.
#include "billing/OlderImportStaging.h"
#include "billing/OlderBillingRow.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

ImportedBillingRow Row(int i) {
    ImportedBillingRow row;
    row.FLAG = i % 2 ? QStringLiteral("X-----X-") : QStringLiteral("-----X--");
    row.RAMAL = QString::number(200 + i % 50);
    row.TRONCO = QStringLiteral("01");
    // Every seventh row without a date, as an older row with an empty DATA converts.
    if (i % 7 != 0) row.DATA = QDateTime(QDate(2009, 3, 1), QTime(10, 0)).addSecs(i);
    row.DURACAO = QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, 7));
    row.TEMPO = i % 300;
    row.NUMERO = QStringLiteral("3322%1 ção").arg(i);
    row.CONTA = QString();
    return row;
}

bool Same(const ImportedBillingRow& a, const ImportedBillingRow& b) {
    return a.FLAG == b.FLAG && a.RAMAL == b.RAMAL && a.TRONCO == b.TRONCO && a.DATA == b.DATA &&
           a.DATA.isValid() == b.DATA.isValid() && a.DURACAO == b.DURACAO && a.TEMPO == b.TEMPO &&
           a.NUMERO == b.NUMERO && a.CONTA == b.CONTA;
}

TEST(OlderImportStaging, RowsComeBackInOrderOverSeveralBlocksAndTheFileGoes) {
    QTemporaryDir dir;
    {
        OlderImportStaging staging(dir.path());
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("ImpBil-*.tmp")}, QDir::Files).size(), 1);
        for (const int rows : {OlderImportStaging::kRowsPerBlock * 3 + 17, 5}) {
            SCOPED_TRACE(rows);
            staging.Clear();
            for (int i = 0; i < rows; ++i) staging.Add(Row(i));
            EXPECT_EQ(staging.Count(), rows);
            // Read twice: a rewind starts again from the first row.
            for (int pass = 0; pass < 2; ++pass) {
                staging.Rewind();
                ImportedBillingRow row;
                int read = 0;
                while (staging.Next(row)) {
                    ASSERT_TRUE(Same(row, Row(read))) << read;
                    ++read;
                }
                EXPECT_EQ(read, rows);
            }
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("ImpBil-*.tmp")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace rudavi::test
