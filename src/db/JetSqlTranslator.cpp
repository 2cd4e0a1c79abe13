#include "db/JetSqlTranslator.h"

#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"

#include <QDate>
#include <QHash>
#include <QTime>

namespace rudavi {

namespace {

bool IsIdentifierChar(QChar c) {
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

[[noreturn]] void Refuse(const QString& text) {
    throw EDatabaseError(text);
}

// Reads the quoted text that begins at sql[i] (the opening quote), doubled quotes standing for one.
QString ReadQuoted(const QString& sql, qsizetype& i, QChar quote) {
    QString value;
    qsizetype k = i + 1;
    while (true) {
        if (k >= sql.size())
            Refuse(QStringLiteral("Syntax error in string in query expression '%1'.").arg(sql.mid(i)));
        if (sql[k] == quote) {
            if (k + 1 < sql.size() && sql[k + 1] == quote) {
                value.append(quote);
                k += 2;
                continue;
            }
            break;
        }
        value.append(sql[k]);
        ++k;
    }
    i = k + 1;
    return value;
}

// Reads one part of a dotted name at sql[i]: [bracketed] or a bare word. Empty when none stands there.
QString ReadNamePart(const QString& sql, qsizetype& i) {
    if (i < sql.size() && sql[i] == QLatin1Char('[')) {
        // "]]" inside the brackets is a "]" of the name (BracketJetName writes it so).
        QString part;
        qsizetype k = i + 1;
        while (true) {
            const qsizetype close = sql.indexOf(QLatin1Char(']'), k);
            if (close < 0) Refuse(QStringLiteral("Invalid bracketing of name '%1'.").arg(sql.mid(i)));
            part += QStringView(sql).mid(k, close - k);
            if (close + 1 < sql.size() && sql[close + 1] == QLatin1Char(']')) {
                part += QLatin1Char(']');
                k = close + 2;
                continue;
            }
            i = close + 1;
            return part;
        }
    }
    const qsizetype start = i;
    while (i < sql.size() && (IsIdentifierChar(sql[i]) || sql[i] == QLatin1Char('$'))) ++i;
    return sql.mid(start, i - start);
}

QStringList ReadDottedName(const QString& sql, qsizetype& i) {
    while (i < sql.size() && sql[i].isSpace()) ++i;
    QStringList parts;
    while (true) {
        const QString part = ReadNamePart(sql, i);
        if (part.isEmpty()) break;
        parts << part;
        if (i < sql.size() && sql[i] == QLatin1Char('.')) {
            ++i;
            continue;
        }
        break;
    }
    if (parts.isEmpty()) Refuse(QStringLiteral("Syntax error: a table name is missing in '%1'.").arg(sql));
    return parts;
}

QChar LastNonSpace(const QString& text) {
    for (qsizetype k = text.size() - 1; k >= 0; --k)
        if (!text[k].isSpace()) return text[k];
    return QChar();
}

int TwoDigitYear(int year) {
    return year < 30 ? 2000 + year : 1900 + year;
}

} // namespace

QString BracketJetName(const QString& name) {
    QString bracketed = name;
    bracketed.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + bracketed + QLatin1Char(']');
}

QString QuoteSqlIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString QuoteSqlText(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString JetDateLiteralToStored(const QString& literal) {
    QString text = literal.simplified().toUpper();
    if (text.isEmpty()) return {};
    QDate date;
    QString timeText;
    const bool hasDate = text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('-'));
    if (hasDate) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString dateText = blank < 0 ? text : text.left(blank);
        timeText = blank < 0 ? QString() : text.mid(blank + 1);
        const bool iso = dateText.contains(QLatin1Char('-'));
        const QStringList parts = dateText.split(iso ? QLatin1Char('-') : QLatin1Char('/'));
        if (parts.size() != 3) return {};
        bool ok1 = false, ok2 = false, ok3 = false;
        const int a = parts[0].toInt(&ok1);
        const int b = parts[1].toInt(&ok2);
        int c = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3) return {};
        if (iso) {
            date = QDate(a, b, c);
        } else {
            // Jet reads a date literal as month/day/year, whatever the platform's settings.
            if (parts[2].size() <= 2) c = TwoDigitYear(c);
            date = QDate(c, a, b);
        }
        // The stored form holds four-digit years: 1 to 9999.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999) return {};
    } else {
        date = StoredTimeBaseDate();
        timeText = text;
    }
    QTime time(0, 0, 0);
    if (!timeText.isEmpty()) {
        int addHours = 0;
        bool twelveHour = false;
        if (timeText.endsWith(QLatin1String("AM")) || timeText.endsWith(QLatin1String("PM"))) {
            twelveHour = true;
            addHours = timeText.endsWith(QLatin1String("PM")) ? 12 : 0;
            timeText = timeText.left(timeText.size() - 2).trimmed();
        }
        const QStringList parts = timeText.split(QLatin1Char(':'));
        if (parts.size() < 2 || parts.size() > 3) return {};
        bool okH = false, okM = false, okS = true;
        int hour = parts[0].toInt(&okH);
        const int minute = parts[1].toInt(&okM);
        const int second = parts.size() == 3 ? parts[2].toInt(&okS) : 0;
        if (!okH || !okM || !okS) return {};
        if (twelveHour) {
            if (hour < 1 || hour > 12) return {};
            hour = hour % 12 + addHours;
        }
        time = QTime(hour, minute, second);
        if (!time.isValid()) return {};
    }
    return StoredDateTimeText(QDateTime(date, time));
}

JetTranslation TranslateJetSql(const QString& sql) {
    JetTranslation result;
    QString out;
    out.reserve(sql.size() + 16);
    QHash<QString, int> parameterNumbers;
    QString firstWord;
    int wordCount = 0;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            out += QuoteSqlText(ReadQuoted(sql, i, c));
        } else if (c == QLatin1Char('"')) {
            out += QuoteSqlText(ReadQuoted(sql, i, c));
        } else if (c == QLatin1Char('#')) {
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                Refuse(QStringLiteral("Syntax error in date in query expression '%1'.").arg(sql.mid(i)));
            const QString stored = JetDateLiteralToStored(sql.mid(i + 1, close - i - 1));
            if (stored.isEmpty())
                Refuse(QStringLiteral("Syntax error in date in query expression '%1'.")
                           .arg(sql.mid(i, close - i + 1)));
            out += QuoteSqlText(stored);
            i = close + 1;
        } else if (c == QLatin1Char('[')) {
            out += QuoteSqlIdentifier(ReadNamePart(sql, i));
        } else if (c == QLatin1Char(':') && i + 1 < n && IsIdentifierChar(sql[i + 1]) &&
                   (i == 0 || !IsIdentifierChar(sql[i - 1]))) {
            qsizetype k = i + 1;
            while (k < n && IsIdentifierChar(sql[k])) ++k;
            const QString name = sql.mid(i + 1, k - i - 1);
            const QString key = name.toLower();
            auto it = parameterNumbers.find(key);
            if (it == parameterNumbers.end()) {
                result.parameterNames << name;
                it = parameterNumbers.insert(key, static_cast<int>(result.parameterNames.size()));
            }
            out += QLatin1Char('?') + QString::number(*it);
            i = k;
        } else if (c == QLatin1Char('&')) {
            out += QStringLiteral("||");
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            out += QStringLiteral("- ");
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            out += QStringLiteral("/ ");
            ++i;
        } else if (c == QLatin1Char(';')) {
            for (qsizetype k = i + 1; k < n; ++k)
                if (!sql[k].isSpace() && sql[k] != QLatin1Char(';'))
                    Refuse(QStringLiteral("Characters found after end of SQL statement."));
            break;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            out += c;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            out += c;
            ++i;
        } else if (IsIdentifierChar(c)) {
            qsizetype k = i;
            while (k < n && (IsIdentifierChar(sql[k]) || sql[k] == QLatin1Char('$'))) ++k;
            const QString word = sql.mid(i, k - i);
            const QString upper = word.toUpper();
            const bool qualified = LastNonSpace(out) == QLatin1Char('.');
            ++wordCount;
            if (wordCount == 1) firstWord = upper;
            i = k;
            if (c.isDigit()) {
                out += word;
            } else if (!qualified && (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))) {
                out += upper == QLatin1String("TRUE") ? QLatin1Char('1') : QLatin1Char('0');
            } else if (!qualified && upper == QLatin1String("DISTINCTROW")) {
                out += QStringLiteral("DISTINCT");
            } else if (depth == 0 && upper == QLatin1String("INTO") && firstWord == QLatin1String("SELECT") &&
                       result.kind == JetTranslation::Kind::Statement) {
                const QStringList parts = ReadDottedName(sql, i);
                result.kind = JetTranslation::Kind::SelectInto;
                result.targetTable = parts.last();
                result.targetFile = parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
                out += QLatin1Char(' ');
            } else if (wordCount == 2 && firstWord == QLatin1String("DROP") &&
                       upper == QLatin1String("TABLE")) {
                const QStringList parts = ReadDottedName(sql, i);
                result.targetTable = parts.last();
                result.targetFile = parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
                if (parts.size() > 1) result.kind = JetTranslation::Kind::DropTable;
                out += word + QLatin1Char(' ') + QuoteSqlIdentifier(result.targetTable);
            } else {
                out += word;
            }
        } else {
            out += c;
            ++i;
        }
    }
    result.sql = out.trimmed();
    return result;
}

} // namespace rudavi
