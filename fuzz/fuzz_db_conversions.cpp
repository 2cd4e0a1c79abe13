// Arbitrary text - and the number it reads as, and the number its first eight bytes make - through the
// conversions a field's value takes between what a user, a form or a file gives and what the database
// stores, and through the date and number text functions of the database components. A refusal is an
// EDatabaseError; anything else that goes wrong (undefined behaviour, a crash, a broken round trip
// below) is a finding.
//
// The time zone is set once for the process, to the machine's own: without TZ, the C library looks at
// /etc/localtime again on every local-time conversion, which was most of the run.
#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "db/JetLikePattern.h"
#include "db/JetSqlTranslator.h"

#include <QDateTime>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace rudavi;

namespace {

const TFieldType kTypes[] = {ftString,   ftSmallint, ftInteger,  ftWord,      ftBoolean,
                             ftFloat,    ftCurrency, ftBCD,      ftDate,      ftTime,
                             ftDateTime, ftBytes,    ftVarBytes, ftAutoInc,   ftBlob,
                             ftMemo,     ftFmtMemo,  ftLargeint, ftFixedChar, ftWideString};

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
           type == ftLargeint;
}

bool IsDateType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime;
}

void Check(bool condition) {
    if (!condition) abort();
}

// A value through FieldValueToStorage for every type and, when it is taken, back for reading.
void ThroughEveryField(const QVariant& value, int size) {
    for (TFieldType type : kTypes) {
        QVariant stored;
        try {
            stored = FieldValueToStorage(type, size, value);
        } catch (const EDatabaseError&) {
            continue;
        }
        if (!stored.isNull()) {
            if (IsIntegerType(type) || type == ftBoolean) Check(stored.typeId() == QMetaType::LongLong);
            // A date is stored in the one text form the rest of the program reads.
            if (IsDateType(type)) Check(DateTimeFromStoredText(stored.toString()).isValid());
            if (IsIntegerType(type) && value.typeId() == QMetaType::Double)
                Check(static_cast<double>(stored.toLongLong()) == std::trunc(value.toDouble()));
        }
        const QVariant typed = StorageToFieldValue(type, stored);
        FieldValueText(type, typed);
    }
}

// A stored value of any kind read as every type.
void ReadAsEveryField(const QVariant& storage) {
    for (TFieldType type : kTypes) FieldValueText(type, StorageToFieldValue(type, storage));
}

void DateAndNumberTexts(const QString& text) {
    try {
        const QVariant stamp = StampTextToVariant(text);
        // A time stamp taken gives back its own day number and milliseconds.
        if (stamp.isValid()) {
            const QStringList parts = DateTimeToStampText(stamp.toDateTime()).split(QLatin1Char(' '));
            const qsizetype blank = text.indexOf(QLatin1Char(' '));
            Check(parts.size() == 2);
            Check(parts[0].toLongLong() == text.left(blank).trimmed().toLongLong());
            Check(parts[1].toLongLong() == text.mid(blank + 1).trimmed().toLongLong());
        }
    } catch (const EDatabaseError&) {
    }
    const QDateTime parsed = ParseFieldDateTime(text);
    if (parsed.isValid()) {
        // Stored to the second (a date past the year 9999 has no stored form).
        const QDateTime stored = DateTimeFromStoredText(StoredDateTimeText(parsed));
        const QTime time = parsed.time();
        Check(!stored.isValid() ||
              stored == QDateTime(parsed.date(), QTime(time.hour(), time.minute(), time.second())));
    }
    const QDateTime fromStored = DateTimeFromStoredText(text);
    if (fromStored.isValid()) Check(StoredDateTimeText(fromStored) == text);
    const QString literal = JetDateLiteralToStored(text);
    if (!literal.isEmpty()) Check(DateTimeFromStoredText(literal).isValid());
    const QString stampText = DaoDateToStampText(text);
    if (!stampText.isEmpty()) {
        try {
            StampTextToVariant(stampText);
        } catch (const EDatabaseError&) {
            // A default past the year 9999 has a day number no time stamp takes.
        }
    }
    NormalizeDateTimeText(text);
    NormalizeDateTimeText(text, QLatin1Char('-'), QLatin1Char('.'));
    NormalizeNumberText(text, QStringLiteral("."), QStringLiteral(","));
    NormalizeNumberText(text, QStringLiteral(","), QStringLiteral("."));
    const QByteArray guid = GuidBytesFromText(text);
    if (!guid.isEmpty()) Check(GuidBytesFromText(GuidText(guid)) == guid);
    // A text made literal for Jet's LIKE matches itself, whatever it holds.
    try {
        Check(JetLikePattern(EscapeLikeText(text)).Matches(text));
        JetLikePattern(text).Matches(text);
    } catch (const EDatabaseError&) {
    }
    // The first half as a pattern, the second as a text: a text the pattern matches begins, folded, with
    // the pattern's prefix (the condition an index answers beside the LIKE).
    try {
        const JetLikePattern pattern(text.left(text.size() / 2));
        const QString subject = text.mid(text.size() / 2);
        if (pattern.Matches(subject)) {
            const QString prefix = pattern.AsciiPrefix();
            const std::u32string folded = subject.toStdU32String();
            Check(static_cast<qsizetype>(folded.size()) >= prefix.size());
            for (qsizetype k = 0; k < prefix.size(); ++k)
                Check(JetLikePattern::Fold(folded[static_cast<size_t>(k)]) == prefix[k].unicode());
        }
        JetLikePattern::SqlitePrefixPattern(text);
    } catch (const EDatabaseError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    const int fieldSize = size > 0 ? data[0] % 64 : 0;

    ThroughEveryField(text, fieldSize);
    ThroughEveryField(bytes, fieldSize);
    ReadAsEveryField(text);
    ReadAsEveryField(bytes);

    bool isNumber = false;
    const double number = text.trimmed().toDouble(&isNumber);
    if (isNumber) {
        ThroughEveryField(number, fieldSize);
        ReadAsEveryField(number);
    }
    if (size >= 8) {
        double real = 0;
        qint64 integer = 0;
        std::memcpy(&real, data, 8);
        std::memcpy(&integer, data, 8);
        ThroughEveryField(real, fieldSize);
        ThroughEveryField(QVariant(static_cast<qlonglong>(integer)), fieldSize);
        ReadAsEveryField(real);
        ReadAsEveryField(QVariant(static_cast<qlonglong>(integer)));
    }
    DateAndNumberTexts(text);
    DateAndNumberTexts(text.trimmed());
    return 0;
}
