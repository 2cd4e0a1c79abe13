/*
 * Writes the billing query's lines, sort and date parameters, and builds the FLAG tests that the
 * filters put into their selection.
 */
#include "billing/BillingQuery.h"

#include "db/TDaoTable.h"

namespace rudavi {

void SetBillingQuery(TDaoTable& query, const QString& tableName, const QString& selection,
                     const QDateTime& ini, const QDateTime& fim) {
    query.Close();
    query.SetParamCheck(true);
    // Passing an empty fourth line clears any number filter text left from an earlier query.
    query.SetSQL({QStringLiteral("select * from ") + tableName,
                  QStringLiteral("where (DATA >= :Ini) and (DATA <= :Fim)"), selection, QString()});
    query.SetSortedByLine(0, QStringLiteral("[DATA] ASC"));
    query.Params.ParamByName(QStringLiteral("Ini")).SetValue(ini);
    query.Params.ParamByName(QStringLiteral("Fim")).SetValue(fim);
}

QString FlagTest(int n, QChar c) {
    // Any character other than '-' tests 'X'. For example, FlagTest(6, 'x') gives UCASE(MID(FLAG,
    // 6, 1)) = 'X'.
    return QStringLiteral("UCASE(MID(FLAG, %1, 1)) = '%2'").arg(n).arg(QChar(c == u'-' ? u'-' : u'X'));
}

} // namespace rudavi
