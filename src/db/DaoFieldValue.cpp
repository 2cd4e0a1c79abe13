#include "db/DaoFieldValue.h"

#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"

#include <QDateTime>
#include <cmath>
#include <optional>

namespace rudavi {

namespace {

bool IsDateType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
           type == ftLargeint;
}

bool IsFloatType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftBCD;
}

bool IsBinaryType(TFieldType type) {
    return type == ftBytes || type == ftVarBytes || type == ftBlob || type == ftGraphic ||
           type == ftTypedBinary;
}

// The whole number a real stands for (its fraction dropped), when a 64-bit integer can hold it: a NaN, an
// infinity or a real beyond the range gives none (a cast of one is undefined behaviour).
std::optional<qlonglong> WholeNumberOf(double value) {
    // 2^63 is exact as a double; every double below it and not below -2^63 truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return std::nullopt;
    return static_cast<qlonglong>(value);
}

} // namespace

QDateTime DateTimeOfValue(const QVariant& value, const std::function<QDateTime(const QString&)>& parseText) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(StoredTimeBaseDate(), value.toTime());
    default:
        return parseText(value.toString());
    }
}

QDateTime ParseFieldDateTime(const QString& input) {
    const QString text = input.trimmed();
    QDateTime stored = DateTimeFromStoredText(text);
    if (stored.isValid()) return stored;
    static const char* const kForms[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",   "d/M/yyyy H:mm:ss",
                                         "d/M/yyyy H:mm",       "dd/MM/yyyy",         "d/M/yyyy",
                                         "yyyy-MM-dd",          "yyyy-MM-ddTHH:mm:ss"};
    for (const char* form : kForms) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(form));
        if (value.isValid()) return value;
    }
    for (const char* form : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(form));
        if (time.isValid()) return QDateTime(StoredTimeBaseDate(), time);
    }
    if (text.contains(QLatin1Char(' '))) {
        try {
            const QVariant stamp = StampTextToVariant(text);
            if (stamp.isValid()) return stamp.toDateTime();
        } catch (const EDatabaseError&) {
        }
    }
    return {};
}

QVariant StorageToFieldValue(TFieldType type, const QVariant& storage) {
    if (storage.isNull()) return {};
    switch (type) {
    case ftBoolean:
        if (storage.typeId() == QMetaType::QString) {
            const QString text = storage.toString().toLower();
            return text == QLatin1String("true") || text == QLatin1String("yes") ||
                   text == QLatin1String("-1") || text == QLatin1String("1");
        }
        if (storage.typeId() == QMetaType::Double) return storage.toDouble() != 0.0;
        return storage.toLongLong() != 0;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // A real that no integer holds (a file written elsewhere) is shown as stored.
        if (storage.typeId() == QMetaType::Double && !WholeNumberOf(storage.toDouble())) return storage;
        if (type == ftLargeint) return storage.toLongLong();
        return storage.toInt();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return storage.toDouble();
    case ftDate:
    case ftTime:
    case ftDateTime: {
        const QDateTime value = DateTimeFromStoredText(storage.toString());
        return value.isValid() ? QVariant(value) : storage;
    }
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
        // A text is taken as it is held, without a copy made on the way.
        return storage.typeId() == QMetaType::QString ? storage : QVariant(storage.toString());
    default:
        if (IsBinaryType(type)) return storage.toByteArray();
        return storage;
    }
}

QVariant FieldValueToStorage(TFieldType type, int size, const QVariant& value) {
    if (value.isNull()) return {};
    // A text is looked at where the value holds it: every text field of every posted row passes here.
    if (value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isEmpty())
        return {};
    if (IsDateType(type)) {
        const QDateTime dateTime = DateTimeOfValue(value, ParseFieldDateTime);
        // The stored form holds four-digit years: 1 to 9999 (compared as days: a date's year is worked out
        // from its day number each time it is asked for).
        static const QDate first(1, 1, 1);
        static const QDate last(9999, 12, 31);
        if (!dateTime.isValid() || dateTime.date() < first || dateTime.date() > last) {
            // A date value is named in the program's own form (Qt's ISO text has no five-digit years).
            const QString text = dateTime.isValid() && value.typeId() != QMetaType::QString
                                     ? dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                     : value.toString();
            throw EDatabaseError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        }
        if (type == ftTime) return StoredTimeText(dateTime.time());
        return StoredDateTimeText(dateTime);
    }
    if (type == ftBoolean) {
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1LL : 0LL;
        QString text = value.toString().trimmed().toLower();
        if (text.startsWith(QLatin1Char('='))) text.remove(0, 1);
        if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("off"))
            return 0LL;
        if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on"))
            return 1LL;
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value").arg(value.toString()));
        return number != 0 ? 1LL : 0LL;
    }
    if (IsIntegerType(type)) {
        std::optional<qlonglong> number;
        if (value.typeId() == QMetaType::Double) {
            // The fraction is dropped; a real beyond the range (or no number at all) is refused.
            number = WholeNumberOf(value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                   value.typeId() == QMetaType::Short || value.typeId() == QMetaType::UShort ||
                   value.typeId() == QMetaType::UInt) {
            // A number is taken as it is, not by way of its text.
            number = value.toLongLong();
        } else {
            bool ok = false;
            const qlonglong parsed = value.toString().trimmed().toLongLong(&ok);
            if (ok) number = parsed;
        }
        if (!number) {
            const QString text = value.typeId() == QMetaType::Double
                                     ? QString::number(value.toDouble(), 'g', 15)
                                     : value.toString();
            throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        return *number;
    }
    if (IsFloatType(type)) {
        bool ok = false;
        const double number =
            value.typeId() == QMetaType::QString
                ? value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                : value.toDouble(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        return number;
    }
    if (IsBinaryType(type)) {
        if (value.typeId() == QMetaType::QByteArray) return value;
        return value.toString().toLatin1();
    }
    auto checkSize = [&](const QString& text) {
        if (type == ftString && size > 0 && text.size() > size)
            throw EDatabaseError(
                QStringLiteral("The field is too small to accept the amount of data you attempted "
                               "to add. Try inserting or pasting less data."));
    };
    // A text is stored as it is given, without a copy.
    if (value.typeId() == QMetaType::QString) {
        checkSize(*static_cast<const QString*>(value.constData()));
        return value;
    }
    const QString text =
        value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    checkSize(text);
    return text;
}

QString FieldValueText(TFieldType type, const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (type == ftTime) return dateTime.time().toString(QStringLiteral("HH:mm:ss"));
        if (type == ftDate || dateTime.time() == QTime(0, 0))
            return dateTime.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

int IntegerOfFieldValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return value.toString().trimmed().toInt();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number >= 2147483647.5 || number <= -2147483648.5)
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid integer value").arg(QString::number(number, 'g', 15)));
    }
    return value.toInt();
}

} // namespace rudavi
