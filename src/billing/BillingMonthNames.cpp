#include "billing/BillingMonthNames.h"

#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcMonthNames, "rudavi.billing.months")

namespace rudavi {

namespace {

// The locale of the language the program is shipped with, and of the English names an older run
// under an English system or the C locale gave its months.
const char kShippedLocale[] = "pt_BR";
const char kEnglishLocale[] = "en_US";

// A folder's year files are read for their naming only: a file another program holds is skipped after
// a short wait, never waited on for seconds.
constexpr int kNamingBusyWaitMs = 50;

// Without case and accents: "Março", "março" and "Marco" are one month.
QString Folded(const QString& name) {
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) plain += c;
    return plain.toCaseFolded();
}

std::array<QString, 12> NamesOf(const QLocale& locale) {
    std::array<QString, 12> names;
    for (int m = 1; m <= 12; ++m) names[m - 1] = locale.monthName(m, QLocale::LongFormat);
    return names;
}

// The month tables of one year file.
QStringList TablesOf(const QString& path) {
    auto db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadOnly);
    db->SetBusyTimeout(kNamingBusyWaitMs);
    SqliteStatement list(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"));
    QStringList tables;
    while (list.Step()) tables << list.Text(0);
    return tables;
}

} // namespace

QString LanguageMonthName(const QString& localeName, int month) {
    const QLocale locale(localeName.isEmpty() ? QString::fromLatin1(kShippedLocale) : localeName);
    return locale.monthName(month, QLocale::LongFormat);
}

BillingMonthNames::BillingMonthNames(const MonthNameProvider& language) {
    std::array<QString, 12> own;
    for (int m = 1; m <= 12; ++m) own[m - 1] = language ? language(m) : LanguageMonthName(QString(), m);
    namings_.push_back(own);
    namings_.push_back(NamesOf(QLocale(QString::fromLatin1(kShippedLocale))));
    namings_.push_back(NamesOf(QLocale(QString::fromLatin1(kEnglishLocale))));
    namings_.push_back(NamesOf(QLocale::c()));
    for (const auto& naming : namings_) {
        std::array<QString, 12> folded;
        for (int m = 0; m < 12; ++m) folded[m] = Folded(naming[m]);
        folded_.push_back(folded);
    }
}

int BillingMonthNames::MonthOf(const QString& table) const {
    const QString folded = Folded(table);
    for (const auto& naming : folded_)
        for (int m = 0; m < 12; ++m)
            if (naming[m] == folded) return m + 1;
    return 0;
}

QString BillingMonthNames::Find(const QStringList& tables, int month) const {
    // The program's language's spelling first, where a month was split under two namings before.
    for (const auto& naming : folded_)
        for (const QString& table : tables)
            if (Folded(table) == naming[month - 1]) return table;
    return {};
}

int BillingMonthNames::FolderNaming(const QString& folder, bool* capital) const {
    const QDir dir(folder);
    for (int year = 2099; year >= 2000; --year) {
        const QString path = dir.filePath(BillingFileName(QDate(year, 1, 1), false));
        if (!QFile::exists(path)) continue;
        QStringList tables;
        try {
            tables = TablesOf(path);
        } catch (const std::exception& error) {
            qCInfo(lcMonthNames).noquote() << "the month names of" << path << "are not read:" << error.what();
            continue;
        }
        for (const QString& table : tables) {
            const QString folded = Folded(table);
            for (size_t n = 0; n < folded_.size(); ++n)
                for (int m = 0; m < 12; ++m)
                    if (folded_[n][m] == folded) {
                        *capital = table.at(0).isUpper();
                        return static_cast<int>(n);
                    }
        }
    }
    return -1;
}

QString BillingMonthNames::NameInFolder(const QString& folder, int month) const {
    bool capital = false;
    const int naming = FolderNaming(folder, &capital);
    if (naming < 0) return namings_[0][month - 1];
    QString name = namings_[static_cast<size_t>(naming)][month - 1];
    if (!name.isEmpty()) name[0] = capital ? name[0].toUpper() : name[0].toLower();
    return name;
}

QString BillingMonthNames::Display(const QString& table) const {
    const int month = MonthOf(table);
    if (month == 0 || Folded(table) == folded_[0][month - 1]) return table;
    return namings_[0][month - 1];
}

} // namespace rudavi
