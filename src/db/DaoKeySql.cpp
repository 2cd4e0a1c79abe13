/*
 * Turns key values into search conditions for the table component and compares loaded rows against
 * them. Each builder (key, lookup, master/detail) fills a DaoKeyCondition with one DaoKeyTerm per
 * field: text fields are handled here directly, while numbers, dates and bytes go through
 * NonTextComparison, which converts the value with the caller's locale. A term's ComparisonText
 * feeds Text(), its Comparison and Value feed BoundText() and DaoKeyMatcher, so both must describe
 * the same comparison. CompareKeyValues supplies the ordering that the matcher uses for every term
 * that is neither IS NULL nor LIKE.
 */
#include "db/DaoKeySql.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"

#include <cmath>
#include <optional>

namespace rudavi {

namespace {

// The double quote that encloses every text literal written into a condition; QuoteText handles
// the quotes inside the text.
const QString kDQ = QStringLiteral("\"");

[[noreturn]] void TypeMismatch() {
    throw EDatabaseError(QStringLiteral("Data type mismatch in criteria expression."));
}

bool IsTextType(TFieldType type) {
    return type == ftString || type == ftBlob || type == ftMemo;
}

// withBoolean decides whether ftBoolean counts as a number; the condition builders always pass
// true, so a boolean key is compared as a number.
bool IsNumberType(TFieldType type, bool withBoolean) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
        return true;
    case ftBoolean:
        return withBoolean;
    default:
        return false;
    }
}

bool IsDateType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime;
}

// Covers only the Qt numeric types; Bool is left out on purpose, so callers test for it separately
// where True must become -1.
bool IsNumericVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The separator a locale's short format puts between its parts (the first character that is not a
// format letter), or the fallback.
QChar FormatSeparator(const QString& format, QChar fallback) {
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) return c;
    return fallback;
}

// A date, time or date-time as the user's locale writes it ("31/01/2004 23:59" in Brazil, "1/31/2004
// 11:59 PM" in the United States), read after NormalizeDateTimeText has cleaned it.
QDateTime ReadLocaleDateTime(const QString& text, const QLocale& locale) {
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    const QChar dateSep = FormatSeparator(dateFormat, QLatin1Char('/'));
    const QChar timeSep = FormatSeparator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    // PM is detected on the raw text, because the text is split into parts only after normalising
    // it.
    const bool pm = text.contains(QLatin1String("PM"), Qt::CaseInsensitive) || text.contains(locale.pmText());
    const QString clean = NormalizeDateTimeText(text, dateSep, timeSep);
    if (clean.isEmpty()) return {};
    QString datePart = clean;
    QString timePart;
    const qsizetype blank = clean.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        datePart = clean.left(blank);
        timePart = clean.mid(blank + 1);
    } else if (clean.contains(timeSep) && !clean.contains(dateSep) && !clean.contains(QLatin1Char('/'))) {
        datePart.clear();
        timePart = clean;
    }
    // A time with no date falls on the stored base date, the same date that times are stored on,
    // so that they compare equal.
    QDate date = StoredTimeBaseDate();
    if (!datePart.isEmpty()) {
        QString unified = datePart;
        unified.replace(dateSep, QLatin1Char('/'));
        const QStringList parts = unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() != 3) return {};
        // The order of day, month and year is the locale's.
        QString order;
        for (QChar c : dateFormat) {
            const QChar lower = c.toLower();
            if ((lower == QLatin1Char('d') || lower == QLatin1Char('m') || lower == QLatin1Char('y')) &&
                !order.contains(lower))
                order += lower;
        }
        // A format that does not name all three parts falls back to day, month, year.
        if (order.size() != 3) order = QStringLiteral("dmy");
        int day = 0, month = 0, year = 0;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int n = parts[i].toInt(&ok);
            if (!ok) return {};
            if (order[i] == QLatin1Char('d')) day = n;
            if (order[i] == QLatin1Char('m')) month = n;
            if (order[i] == QLatin1Char('y'))
                year = parts[i].size() <= 2 ? (n < 30 ? 2000 + n : 1900 + n) : n;
        }
        date = QDate(year, month, day);
        if (!date.isValid()) return {};
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        QString unified = timePart;
        unified.replace(timeSep, QLatin1Char(':'));
        const QStringList parts = unified.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // Seconds are optional but hours and minutes are required, so "23" alone is rejected while
        // "23:59" and "23:59:10" are read.
        if (parts.size() < 2 || parts.size() > 3) return {};
        int hms[3] = {0, 0, 0};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            bool ok = false;
            hms[i] = parts[i].toInt(&ok);
            if (!ok) return {};
        }
        // Adds 12 only to hours below 12: "11:59 PM" gives 23:59, and "12:30 PM" stays 12:30.
        if (pm && hms[0] < 12) hms[0] += 12;
        time = QTime(hms[0], hms[1], hms[2]);
        if (!time.isValid()) return {};
    }
    return QDateTime(date, time);
}

// Jet's # literal is always written month first whatever the locale: 31 January 2004 23:59 becomes
// "01/31/2004 23:59:00".
QString DateLiteral(TFieldType type, const QDateTime& value) {
    if (type == ftDate) return value.date().toString(QStringLiteral("MM/dd/yyyy"));
    if (type == ftTime) return value.time().toString(QStringLiteral("HH:mm:ss"));
    return value.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

// The bound value is typed like the field (a date or a time alone), so CompareKeyValues compares
// only that part against a row's date-time.
QVariant DateValue(TFieldType type, const QDateTime& value) {
    if (type == ftDate) return value.date();
    if (type == ftTime) return value.time();
    return value;
}

QString NumberText(const QVariant& value) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// The number a normalised number text stands for; a text that is no number is refused rather than
// written into the statement.
QVariant NumberValue(TFieldType type, const QString& text) {
    if (type == ftBoolean) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok) return type == ftBoolean ? QVariant(whole != 0) : QVariant(whole);
    const double real = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(real)) TypeMismatch();
    return type == ftBoolean ? QVariant(real != 0) : QVariant(real);
}

QByteArray GuidOfValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().size() == 16)
        return value.toByteArray();
    // A 16-byte array is taken as a GUID as it stands; any other value is read as GUID text, and a
    // result that is not 16 bytes is refused by the caller.
    return GuidBytesFromText(value.toString());
}

// The comparison of a non-text key value (numbers, dates, bytes); writes term and returns false when the
// type is none of these.
bool NonTextComparison(const DaoKeyField& field, const QVariant& value, const QLocale& locale,
                       DaoKeyTerm& term) {
    // A byte array is not converted to text here; its emptiness is judged by its own length.
    const QString text = value.typeId() == QMetaType::QByteArray ? QString() : KeyValueText(value);
    const bool empty =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray().isEmpty() : text.isEmpty();
    // The type check comes before the empty test, so an empty value in a field of an unsupported
    // type still reports failure to the caller.
    if (!IsNumberType(field.DataType, true) && !IsDateType(field.DataType) && field.DataType != ftBytes)
        return false;
    if (empty) {
        term.Comparison = DaoKeyComparison::IsNull;
        // Unlike the builders' own null terms, this text keeps a leading blank, so the written
        // term has two blanks after the field name.
        term.ComparisonText = QStringLiteral(" IS NULL");
        return true;
    }
    term.Comparison = DaoKeyComparison::Equal;
    if (IsNumberType(field.DataType, true)) {
        if (value.typeId() == QMetaType::Bool) {
            term.ComparisonText = value.toBool() ? QStringLiteral("= True") : QStringLiteral("= False");
            // A boolean given for a numeric field is stored as Jet stores booleans, True as -1,
            // while the written text reads "= True".
            term.Value = field.DataType == ftBoolean ? value : QVariant(value.toBool() ? -1 : 0);
            return true;
        }
        // Native numbers are written in C form; text is normalised with the locale's group
        // separator and decimal point before NumberValue checks it.
        const QString number = IsNumericVariant(value) ? NumberText(value)
                                                       : NormalizeNumberText(text, locale.groupSeparator(),
                                                                             locale.decimalPoint());
        term.Value = NumberValue(field.DataType, number);
        term.ComparisonText = QStringLiteral("= ") + number;
        return true;
    }
    if (IsDateType(field.DataType)) {
        const QDateTime dateTime = DateTimeOfValue(
            value, [&locale](const QString& text) { return ReadLocaleDateTime(text, locale); });
        if (!dateTime.isValid()) TypeMismatch();
        term.ComparisonText =
            QStringLiteral("= #") + DateLiteral(field.DataType, dateTime) + QLatin1Char('#');
        term.Value = DateValue(field.DataType, dateTime);
        return true;
    }
    // Bytes: a GUID field compares its 16 bytes; other bytes compare as text.
    if (field.Guid) {
        const QByteArray bytes = GuidOfValue(value);
        if (bytes.size() != 16) TypeMismatch();
        term.ComparisonText = QStringLiteral("= {guid ") + GuidText(bytes) + QLatin1Char('}');
        term.Value = bytes;
        return true;
    }
    // Non-GUID bytes are written and bound as Latin-1 text, one character per byte.
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : text.toLatin1();
    term.ComparisonText = QStringLiteral("= ") + kDQ + QuoteText(QString::fromLatin1(bytes)) + kDQ;
    term.Value = bytes;
    return true;
}

DaoKeyCondition BuildKeyCondition(const std::vector<DaoKeyField>& fields, const QVariantList& values,
                                  std::optional<unsigned> lookupOptions, bool useBrackets,
                                  const QLocale& locale) {
    DaoKeyCondition condition;
    condition.UseBrackets = useBrackets;
    // Values beyond the number of fields, or fields beyond the number of values, are ignored.
    const size_t count = std::min(fields.size(), static_cast<size_t>(values.size()));
    for (size_t i = 0; i < count; ++i) {
        const DaoKeyField& field = fields[i];
        const QVariant& value = values[static_cast<qsizetype>(i)];
        DaoKeyTerm term;
        term.Field = field;
        const QString text = KeyValueText(value);
        // Null becomes "IS NULL" through KeyValueText; a text value that reads exactly "NULL" is
        // treated the same way.
        if (text == QLatin1String("NULL")) {
            term.Comparison = DaoKeyComparison::IsNull;
            term.ComparisonText = QStringLiteral("IS NULL");
        } else if (IsTextType(field.DataType)) {
            const unsigned options = lookupOptions.value_or(0);
            const bool lower = (options & kLocateCaseInsensitive) != 0;
            // For case-insensitive lookups the key is lowered here and LCASE is written around the
            // literal, so the stored value and the bound value are both lower case.
            const QString v = lower ? text.toLower() : text;
            if (options & kLocatePartialKey) {
                // The key's own LIKE characters are escaped before the "*" is added, so a partial
                // key "A*b" matches only values starting with the literal "A*b".
                const QString pattern = EscapeLikeText(v) + QLatin1Char('*');
                const QString written = kDQ + QuoteText(pattern) + kDQ;
                term.Comparison = lower ? DaoKeyComparison::LikeLower : DaoKeyComparison::Like;
                term.ComparisonText = lower ? QStringLiteral("LIKE LCASE(") + written + QLatin1Char(')')
                                            : QStringLiteral("LIKE ") + written;
                // A LIKE term stores the pattern rather than the key, because DaoKeyMatcher
                // compiles its pattern from Value.
                term.Value = pattern;
            } else {
                const QString written = kDQ + QuoteText(v) + kDQ;
                term.Comparison = lower ? DaoKeyComparison::EqualLower : DaoKeyComparison::Equal;
                term.ComparisonText = lower ? QStringLiteral("= LCASE(") + written + QLatin1Char(')')
                                            : QStringLiteral("= ") + written;
                term.Value = v;
            }
        } else if (!NonTextComparison(field, value, locale, term)) {
            // Whether options were given tells lookups (65501) apart from exact key conditions
            // (65500).
            if (lookupOptions) throw EDatabaseError(QStringLiteral("Unable to build Lookup Key SQL!"), 65501);
            throw EDatabaseError(QStringLiteral("Unable to build Key SQL!"), 65500);
        }
        condition.Terms.push_back(std::move(term));
    }
    return condition;
}

} // namespace

QString DaoKeyCondition::WrittenName(const QString& name) const {
    return UseBrackets ? BracketQualifiedName(name) : name;
}

// For a name = "Ana" term under brackets this writes ([Name] = "Ana"), with values written inline;
// it is used for display and comparison only, not for running.
QString DaoKeyCondition::Text() const {
    QStringList terms;
    for (const DaoKeyTerm& term : Terms)
        terms << QLatin1Char('(') + WrittenName(term.Field.Name) + QLatin1Char(' ') + term.ComparisonText +
                     QLatin1Char(')');
    return terms.join(QStringLiteral(" AND "));
}

QString DaoKeyCondition::BoundText(const QString& prefix, JetParameters& parameters) const {
    QStringList terms;
    // Only non-null terms use up a number: with prefix "k" and the terms A = 1, B IS NULL, C =
    // "x", the parameters are :k1 and :k2, and B keeps its IS NULL text.
    int n = 0;
    for (const DaoKeyTerm& term : Terms) {
        QString comparison = term.ComparisonText;
        if (term.Comparison != DaoKeyComparison::IsNull) {
            const QString name = prefix + QString::number(++n);
            const QString reference = QLatin1Char(':') + name;
            switch (term.Comparison) {
            case DaoKeyComparison::Equal:
                comparison = QStringLiteral("= ") + reference;
                break;
            case DaoKeyComparison::EqualLower:
                comparison = QStringLiteral("= LCASE(") + reference + QLatin1Char(')');
                break;
            case DaoKeyComparison::Like:
                comparison = QStringLiteral("LIKE ") + reference;
                break;
            case DaoKeyComparison::LikeLower:
                comparison = QStringLiteral("LIKE LCASE(") + reference + QLatin1Char(')');
                break;
            case DaoKeyComparison::IsNull:
                break;
            }
            // Parameters are appended in term order with the same names as written in the text, so
            // the caller must bind from this same list.
            parameters.append({name, term.Value});
        }
        terms << QLatin1Char('(') + WrittenName(term.Field.Name) + QLatin1Char(' ') + comparison +
                     QLatin1Char(')');
    }
    return terms.join(QStringLiteral(" AND "));
}

QString KeyValueText(const QVariant& value) {
    // Null is checked before the type, so a null of any type gives "NULL".
    if (value.isNull()) return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        // Date-times use the day-first form that ReadLocaleDateTime and the field parse can read
        // back.
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

DaoKeyCondition KeyCondition(const std::vector<DaoKeyField>& fields, const QVariantList& values,
                             bool useBrackets, const QLocale& locale) {
    return BuildKeyCondition(fields, values, std::nullopt, useBrackets, locale);
}

DaoKeyCondition LookupKeyCondition(const std::vector<DaoKeyField>& fields, const QVariantList& values,
                                   unsigned options, bool useBrackets, const QLocale& locale) {
    return BuildKeyCondition(fields, values, options, useBrackets, locale);
}

DaoKeyCondition MasterDetailCondition(const QStringList& detailNames,
                                      const std::vector<DaoMasterValue>& master, bool useBrackets,
                                      const QLocale& locale) {
    // A mismatch is refused before any term is built, so a partial condition is never returned.
    if (detailNames.size() != static_cast<qsizetype>(master.size()))
        throw EDatabaseError(QStringLiteral("The number of Master and Detail fields must be equal!"), 65502);
    DaoKeyCondition condition;
    condition.UseBrackets = useBrackets;
    for (size_t i = 0; i < master.size(); ++i) {
        const DaoMasterValue& source = master[i];
        DaoKeyTerm term;
        term.Field = source.Field;
        // The term is named after the detail field but keeps the master field's type, which
        // decides how the value is written.
        term.Field.Name = detailNames[static_cast<qsizetype>(i)];
        const QVariant& value = source.Value;
        const TFieldType type = source.Field.DataType;
        // A master value is tested for null directly, so a master text "NULL" is compared as text
        // here, unlike in a key condition.
        if (value.isNull()) {
            term.Comparison = DaoKeyComparison::IsNull;
            term.ComparisonText = QStringLiteral("IS NULL");
        } else if (IsTextType(type)) {
            const QString text = value.typeId() == QMetaType::QByteArray
                                     ? QString::fromLatin1(value.toByteArray())
                                     : value.toString();
            term.Comparison = DaoKeyComparison::Equal;
            term.ComparisonText = QStringLiteral("= ") + kDQ + QuoteText(text) + kDQ;
            term.Value = text;
        } else if (type == ftBoolean) {
            term.Comparison = DaoKeyComparison::Equal;
            term.ComparisonText = value.toBool() ? QStringLiteral("= True") : QStringLiteral("= False");
            term.Value = value.toBool();
        } else if (!NonTextComparison(source.Field, value, locale, term)) {
            throw EDatabaseError(QStringLiteral("Unable to build Master/Detail SQL Relationship!"), 65503);
        }
        condition.Terms.push_back(std::move(term));
    }
    return condition;
}

QString CombinedFilterText(bool filtered, const QString& filter, const QString& masterCondition) {
    // The filter counts only when filtered; trimming makes a blank filter act as none. For
    // example, "Age > 3" with "([Id] = 5)" gives "(Age > 3) AND (([Id] = 5))".
    const QString start = filtered ? filter.trimmed() : QString();
    if (masterCondition.isEmpty()) return start;
    if (start.isEmpty()) return masterCondition;
    return QLatin1Char('(') + start + QStringLiteral(") AND (") + masterCondition + QLatin1Char(')');
}

DaoMasterFieldPairs ParseMasterFields(const QStringList& lines) {
    DaoMasterFieldPairs pairs;
    static const QString kArrow = QStringLiteral(" -> ");
    for (const QString& line : lines) {
        // A line containing ";" pairs each name with itself: "A; B" gives detail A to master A and
        // detail B to master B.
        if (line.contains(QLatin1Char(';'))) {
            for (const QString& name : SplitKeyFields(line)) {
                pairs.DetailNames << name;
                pairs.MasterNames << name;
            }
        } else if (const qsizetype arrow = line.indexOf(kArrow); arrow >= 0) {
            const QString detail = line.left(arrow).trimmed();
            const QString master = line.mid(arrow + kArrow.size()).trimmed();
            if (detail.isEmpty() || master.isEmpty()) continue;
            pairs.DetailNames << detail;
            pairs.MasterNames << master;
        }
    }
    return pairs;
}

QStringList SplitKeyFields(const QString& fields) {
    QStringList names;
    // Empty parts are dropped, so "A;;B;" gives two names.
    for (const QString& part : fields.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

DaoKeyMatcher::DaoKeyMatcher(const DaoKeyCondition& condition) : terms_(condition.Terms) {
    for (const DaoKeyTerm& term : terms_) {
        const bool like =
            term.Comparison == DaoKeyComparison::Like || term.Comparison == DaoKeyComparison::LikeLower;
        // patterns_ runs in parallel with terms_: each LIKE term gets a pattern compiled once from
        // its Value, and every other term gets null.
        patterns_.push_back(like ? std::make_shared<JetLikePattern>(term.Value.toString()) : nullptr);
    }
}

bool DaoKeyMatcher::TermMatches(int index, const QVariant& value) const {
    const DaoKeyTerm& term = terms_[static_cast<size_t>(index)];
    // An IS NULL term matches only null; any other term never matches null.
    if (term.Comparison == DaoKeyComparison::IsNull) return value.isNull();
    if (value.isNull()) return false;
    if (const auto& pattern = patterns_[static_cast<size_t>(index)]) {
        // Byte values are matched as Latin-1 text, as they were written into the condition.
        return pattern->Matches(value.typeId() == QMetaType::QByteArray
                                    ? QString::fromLatin1(value.toByteArray())
                                    : value.toString());
    }
    // This equality uses CompareKeyValues, so text matches without case and a date or time term
    // checks only that part of a row's date-time.
    return CompareKeyValues(value, term.Value) == 0;
}

int CompareKeyValues(const QVariant& a, const QVariant& b) {
    // Null sorts before any value, and two nulls are equal.
    if (a.isNull() || b.isNull()) return a.isNull() ? (b.isNull() ? 0 : -1) : 1;
    const auto isNumber = [](const QVariant& v) {
        return v.typeId() == QMetaType::Bool || IsNumericVariant(v);
    };
    if (isNumber(a) && isNumber(b)) {
        // A boolean compares as Jet stores it: True is -1.
        const auto number = [](const QVariant& v) {
            // True compares as -1, so it sorts before False (0) and equals a numeric -1.
            return v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble();
        };
        const double x = number(a);
        const double y = number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The row value comes first and the term's value second: a row date-time against a date term
    // compares the date parts only.
    if (b.typeId() == QMetaType::QDate && a.typeId() == QMetaType::QDateTime) {
        const QDate x = a.toDateTime().date();
        const QDate y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (b.typeId() == QMetaType::QTime && a.typeId() == QMetaType::QDateTime) {
        const QTime x = a.toDateTime().time();
        const QTime y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Any other pair, mixed types included, is compared as text without case, with byte arrays
    // read as Latin-1.
    const QString x =
        a.typeId() == QMetaType::QByteArray ? QString::fromLatin1(a.toByteArray()) : a.toString();
    const QString y =
        b.typeId() == QMetaType::QByteArray ? QString::fromLatin1(b.toByteArray()) : b.toString();
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace rudavi
