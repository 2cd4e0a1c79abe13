#include "db/JetSqlTranslator.h"

#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "db/JetLikePattern.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTime>
#include <cstring>
#include <initializer_list>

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

bool OneOf(const QString& upperWord, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (upperWord == QLatin1String(word)) return true;
    return false;
}

// The start in out of the column name that ends at end, blanks before end skipped: a bare or quoted name,
// qualified or not ("t"."NOME"); -1 when no name ends there (a literal, a number, a keyword, a bracket).
qsizetype ColumnNameStart(const QString& out, qsizetype end) {
    qsizetype k = end;
    while (k > 0 && out[k - 1].isSpace()) --k;
    while (true) {
        qsizetype start = -1;
        if (k > 0 && out[k - 1] == QLatin1Char('"')) {
            // Back to the opening quote; a doubled quote is one quote of the name.
            qsizetype j = k - 2;
            while (true) {
                if (j < 0) return -1;
                if (out[j] == QLatin1Char('"')) {
                    if (j > 0 && out[j - 1] == QLatin1Char('"')) {
                        j -= 2;
                        continue;
                    }
                    break;
                }
                --j;
            }
            start = j;
        } else {
            qsizetype j = k;
            while (j > 0 && (IsIdentifierChar(out[j - 1]) || out[j - 1] == QLatin1Char('$'))) --j;
            if (j == k || out[j].isDigit()) return -1;
            if (OneOf(out.mid(j, k - j).toUpper(),
                      {"NOT",  "NULL", "AND",  "OR",     "WHERE",  "SELECT", "ON",
                       "WHEN", "THEN", "ELSE", "HAVING", "IS",     "IN",     "BETWEEN",
                       "LIKE", "CASE", "END",  "EXISTS", "ESCAPE", "COLLATE"}))
                return -1;
            start = j;
        }
        if (start > 0 && out[start - 1] == QLatin1Char('.')) {
            k = start - 1;
            continue;
        }
        return start;
    }
}

// True when what stands in out before position start leaves an operand there on its own: the start of the
// text, "(", ",", or a word after which an expression begins (an AND of a BETWEEN is no such word).
bool OperandStandsAlone(const QString& out, qsizetype start, const QSet<qsizetype>& betweenAnds) {
    qsizetype b = start;
    while (b > 0 && out[b - 1].isSpace()) --b;
    if (b == 0 || out[b - 1] == QLatin1Char('(') || out[b - 1] == QLatin1Char(',')) return true;
    qsizetype j = b;
    while (j > 0 && IsIdentifierChar(out[j - 1])) --j;
    const QString word = out.mid(j, b - j).toUpper();
    if (word == QLatin1String("AND") && betweenAnds.contains(b)) return false;
    return OneOf(word, {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN", "THEN", "ELSE", "SELECT"});
}

// True when what follows a LIKE's pattern at sql[k] ends the comparison: nothing there binds tighter.
bool ComparisonEndsAt(const QString& sql, qsizetype k) {
    while (k < sql.size() && sql[k].isSpace()) ++k;
    if (k >= sql.size()) return true;
    const QChar c = sql[k];
    if (c == QLatin1Char(')') || c == QLatin1Char(';') || c == QLatin1Char(',')) return true;
    qsizetype e = k;
    while (e < sql.size() && IsIdentifierChar(sql[e])) ++e;
    return e > k &&
           OneOf(sql.mid(k, e - k).toUpper(), {"AND", "OR", "FROM", "WHERE", "ORDER", "GROUP", "HAVING",
                                               "UNION", "THEN", "ELSE", "END", "WHEN", "AS", "LIMIT"});
}

// The condition that lets SQLite find the rows of "operand LIKE 'pattern'" through an index on the column,
// put beside the LIKE, which stays to match as Jet does. Empty when the pattern has no prefix to search.
QString PrefixCondition(const QString& operand, const QString& pattern) {
    QString prefix;
    try {
        prefix = JetLikePattern(pattern).AsciiPrefix();
    } catch (const EDatabaseError&) {
        return {};
    }
    bool foldedInto = false;
    for (QChar c : prefix)
        if (std::strchr(JetLikePattern::kLettersFoldedFromNonAscii, c.toLatin1())) foldedInto = true;
    if (prefix.isEmpty()) return {};
    if (!foldedInto) {
        // SQLite's own LIKE on the prefix: SQLite itself turns it into a range of the column's NOCASE
        // index, and only where the column holds text (a number's text would not sort by it).
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'")
            .arg(operand, QuoteSqlText(JetLikePattern::SqlitePrefixPattern(pattern)));
    }
    // A prefix with an "s" or a "k", which a long s or a Kelvin sign also matches: the range of texts
    // that begin with it in NOCASE order (which folds those two as the LIKE does). No number's text holds
    // either letter, so numbers, which sort before every text, are rightly outside the range.
    while (prefix.endsWith(QChar(0x7F))) prefix.chop(1);
    QString next = prefix;
    next[next.size() - 1] = QChar(next[next.size() - 1].unicode() + 1);
    return QStringLiteral("%1 >= %2 COLLATE NOCASE AND %1 < %3 COLLATE NOCASE")
        .arg(operand, QuoteSqlText(prefix), QuoteSqlText(next));
}

} // namespace

QString LikePrefixParameterName(const QString& name) {
    return name + QStringLiteral("#likeprefix");
}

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
    auto parameterNumber = [&](const QString& name) {
        const QString key = name.toLower();
        auto it = parameterNumbers.find(key);
        if (it == parameterNumbers.end()) {
            result.parameterNames << name;
            it = parameterNumbers.insert(key, static_cast<int>(result.parameterNames.size()));
        }
        return *it;
    };
    // BETWEENs waiting for their AND, by depth of parentheses, and where in out each such AND ends.
    QHash<int, int> openBetweens;
    QSet<qsizetype> betweenAnds;
    QString firstWord;
    int wordCount = 0;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // "column LIKE pattern" with a literal or parameter pattern, standing on its own in a condition, is
    // written as "(column LIKE pattern AND <prefix condition>)", which SQLite can answer from an index on
    // the column: Jet's LIKE is a function of ours, and SQLite searches an index only for its own. i is
    // just past the word LIKE; false (nothing done) when the LIKE is not of that form.
    auto RewriteLike = [&](const QString& like) {
        const qsizetype start = ColumnNameStart(out, out.size());
        if (start < 0 || !OperandStandsAlone(out, start, betweenAnds)) return false;
        qsizetype k = i;
        while (k < n && sql[k].isSpace()) ++k;
        if (k >= n) return false;
        const QString operand = out.mid(start).trimmed();
        QString rewritten;
        if (sql[k] == QLatin1Char('\'') || sql[k] == QLatin1Char('"')) {
            const QString pattern = ReadQuoted(sql, k, sql[k]);
            if (!ComparisonEndsAt(sql, k)) return false;
            const QString condition = PrefixCondition(operand, pattern);
            if (condition.isEmpty()) return false;
            rewritten =
                QStringLiteral("(%1 %2 %3 AND %4)").arg(operand, like, QuoteSqlText(pattern), condition);
        } else if (sql[k] == QLatin1Char(':') && k + 1 < n && IsIdentifierChar(sql[k + 1])) {
            // A bound pattern: its prefix pattern is bound beside it (JetSqlRunner::BindParameters).
            qsizetype e = k + 1;
            while (e < n && IsIdentifierChar(sql[e])) ++e;
            const QString name = sql.mid(k + 1, e - k - 1);
            if (!ComparisonEndsAt(sql, e)) return false;
            k = e;
            const int number = parameterNumber(name);
            const int prefixNumber = parameterNumber(LikePrefixParameterName(name));
            rewritten = QStringLiteral("(%1 %2 ?%3 AND %1 LIKE ?%4 ESCAPE '\\')")
                            .arg(operand, like, QString::number(number), QString::number(prefixNumber));
        } else {
            return false;
        }
        out.truncate(start);
        out += rewritten;
        i = k;
        return true;
    };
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
            out += QLatin1Char('?') + QString::number(parameterNumber(sql.mid(i + 1, k - i - 1)));
            i = k;
        } else if (c == QLatin1Char('?')) {
            // Jet has no such parameter; passed on, SQLite would read "?1" as the slot of the first
            // named parameter above and "?30000" as thirty thousand slots.
            Refuse(QStringLiteral("Syntax error in query expression '%1'.").arg(sql.mid(i)));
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
            } else if (!qualified && upper == QLatin1String("LIKE") && RewriteLike(word)) {
                // Done: the LIKE, its pattern and the prefix condition beside it.
            } else {
                out += word;
                if (!qualified && upper == QLatin1String("BETWEEN")) ++openBetweens[depth];
                if (!qualified && upper == QLatin1String("AND") && openBetweens.value(depth) > 0) {
                    --openBetweens[depth];
                    betweenAnds.insert(out.size());
                }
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
