/*
 * Translates between three numberings of field types: the DAO codes, the dataset field types
 * (TFieldType) and the declared SQLite column types. DaoTypeToFieldType and FieldTypeToDaoType are
 * not inverses, because several types fold onto one in each direction. For example, ftTime goes
 * out as Date and comes back as ftDate. DeclaredTypeForDao writes the column type a table is
 * created with, and DaoTypeFromDeclared reads a DAO type and size back from it, keeping the size
 * only where DaoFieldSize allows. The only state is the name table DaoTypeFromDeclared builds on
 * its first call.
 */
#include "db/DaoTypeMapping.h"

#include <QHash>

namespace rudavi {

// Several DAO codes share one field type: Byte and Integer give ftSmallint, Long and BigInt give
// ftInteger, and all five floating codes give ftFloat. Any code without a case, such as 0 or
// DaoType::Unsupported, gives ftUnknown.
TFieldType DaoTypeToFieldType(int daoType) {
    switch (daoType) {
    case DaoType::Boolean:
        return ftBoolean;
    case DaoType::Byte:
    case DaoType::Integer:
        return ftSmallint;
    case DaoType::Long:
    case DaoType::BigInt:
        return ftInteger;
    case DaoType::Currency:
        return ftCurrency;
    case DaoType::Single:
    case DaoType::Double:
    case DaoType::Numeric:
    case DaoType::Decimal:
    case DaoType::Float:
        return ftFloat;
    case DaoType::Date:
        return ftDate;
    case DaoType::Binary:
    case DaoType::Guid:
        return ftBytes;
    case DaoType::Text:
    case DaoType::Char:
        return ftString;
    case DaoType::LongBinary:
    case DaoType::VarBinary:
        return ftBlob;
    case DaoType::Memo:
        return ftMemo;
    case DaoType::Time:
        return ftTime;
    case DaoType::TimeStamp:
        return ftDateTime;
    case DaoType::AutoIncrement:
        return ftAutoInc;
    default:
        return ftUnknown;
    }
}

int FieldTypeToDaoType(int fieldType) {
    // The double modulo keeps the case value in 0..127 even for a negative type, where C++'s %
    // keeps the sign. So -1 gives 127, which falls to Unsupported, and 130 gives 2, ftSmallint.
    switch (((fieldType % 128) + 128) % 128) {
    case ftString:
        return DaoType::Text;
    case ftSmallint:
        return DaoType::Integer;
    case ftInteger:
    // ftWord goes out as Long, which DaoTypeToFieldType turns into ftInteger, so a word field
    // comes back as an integer field.
    case ftWord:
        return DaoType::Long;
    case ftBoolean:
        return DaoType::Boolean;
    case ftFloat:
        // Every floating field is written as Single.
        return DaoType::Single;
    case ftCurrency:
    case ftBCD:
        return DaoType::Currency;
    case ftDate:
    case ftTime:
    case ftDateTime:
        // The three date and time types share Date, which DaoTypeToFieldType gives back as ftDate.
        return DaoType::Date;
    case ftBytes:
        // ftBytes goes out as Guid, and ftVarBytes below becomes Memo rather than VarBinary.
        return DaoType::Guid;
    case ftVarBytes:
    case ftMemo:
    case ftFmtMemo:
        return DaoType::Memo;
    case ftAutoInc:
        return DaoType::AutoIncrement;
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return DaoType::LongBinary;
    default:
        // A type without a case, such as ftLargeint or ftWideString, gives Unsupported (1024).
        // DaoTypeToFieldType maps that to ftUnknown, and DeclaredTypeForDao maps it to an empty
        // text.
        return DaoType::Unsupported;
    }
}

// DaoTypeFromDeclared passes its parsed width through here, so "DECIMAL(10,2)" keeps a size of 0
// while "VARCHAR(50)" keeps 50.
int DaoFieldSize(int daoType, int size) {
    switch (daoType) {
    case DaoType::Binary:
    case DaoType::Text:
    case DaoType::LongBinary:
    case DaoType::Memo:
    case DaoType::Guid:
    case DaoType::VarBinary:
    case DaoType::Char:
        return size;
    default:
        return 0;
    }
}

// Only fourteen types have a name here. ftUnknown, ftBytes, ftVarBytes and every type from
// ftGraphic on give "ftUnknown".
QString FieldTypeName(int fieldType) {
    switch (fieldType) {
    case ftString:
        return QStringLiteral("ftString");
    case ftSmallint:
        return QStringLiteral("ftSmallInt");
    case ftInteger:
        return QStringLiteral("ftInteger");
    case ftWord:
        return QStringLiteral("ftWord");
    case ftBoolean:
        return QStringLiteral("ftBoolean");
    case ftFloat:
        return QStringLiteral("ftFloat");
    case ftCurrency:
        return QStringLiteral("ftCurrency");
    case ftBCD:
        return QStringLiteral("ftBCD");
    case ftDate:
        return QStringLiteral("ftDate");
    case ftTime:
        return QStringLiteral("ftTime");
    case ftDateTime:
        return QStringLiteral("ftDateTime");
    case ftAutoInc:
        return QStringLiteral("ftAutoInc");
    case ftBlob:
        return QStringLiteral("ftBlob");
    case ftMemo:
        return QStringLiteral("ftMemo");
    default:
        return QStringLiteral("ftUnknown");
    }
}

// The declared names are chosen so that SQLite's type affinity suits the values: INT in the integer
// names, TEXT or CHAR in the text names, REAL/FLOA/DOUB in the floating names, BLOB for the long binary.
QString DeclaredTypeForDao(int daoType, int size) {
    // Puts the size in parentheses: Text of 20 gives "TEXT(20)". Text and Char always carry it, so
    // a size of 0 writes "TEXT(0)", which DaoTypeFromDeclared reads back as 255. Binary and
    // VarBinary drop a size that is not positive.
    auto sized = [size](const char* name) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(size);
    };
    switch (daoType) {
    case DaoType::Boolean:
        return QStringLiteral("BOOLEAN");
    case DaoType::Byte:
        return QStringLiteral("TINYINT");
    case DaoType::Integer:
        return QStringLiteral("SMALLINT");
    case DaoType::Long:
    // Long and AutoIncrement share INTEGER, so DaoTypeFromDeclared reads either one back as Long.
    case DaoType::AutoIncrement:
        return QStringLiteral("INTEGER");
    case DaoType::Currency:
        return QStringLiteral("CURRENCY");
    case DaoType::Single:
        return QStringLiteral("REAL");
    case DaoType::Double:
        return QStringLiteral("DOUBLE");
    case DaoType::Date:
        return QStringLiteral("DATETIME");
    case DaoType::Binary:
        return size > 0 ? sized("BINARY") : QStringLiteral("BINARY");
    case DaoType::Text:
        return sized("TEXT");
    case DaoType::LongBinary:
        return QStringLiteral("LONGBLOB");
    case DaoType::Memo:
        return QStringLiteral("LONGTEXT");
    case DaoType::Guid:
        return QStringLiteral("GUID");
    case DaoType::BigInt:
        return QStringLiteral("BIGINT");
    case DaoType::VarBinary:
        return size > 0 ? sized("VARBINARY") : QStringLiteral("VARBINARY");
    case DaoType::Char:
        return sized("CHAR");
    case DaoType::Numeric:
        return QStringLiteral("NUMERIC");
    case DaoType::Decimal:
        return QStringLiteral("DECIMAL");
    case DaoType::Float:
        return QStringLiteral("FLOAT");
    case DaoType::Time:
        return QStringLiteral("TIME");
    case DaoType::TimeStamp:
        return QStringLiteral("TIMESTAMP");
    default:
        // An empty text marks a type that cannot be stored: Unsupported and any code not listed.
        return {};
    }
}

DeclaredDaoType DaoTypeFromDeclared(const QString& declaredType) {
    // The table is built once, on the first call. Its keys are upper case because the declared
    // text is upper-cased before the look-up. Several spellings fold together; INT, COUNTER and
    // INTEGER all give Long.
    static const QHash<QString, int> kNames = {{"BOOLEAN", DaoType::Boolean},
                                               {"BIT", DaoType::Boolean},
                                               {"YESNO", DaoType::Boolean},
                                               {"LOGICAL", DaoType::Boolean},
                                               {"TINYINT", DaoType::Byte},
                                               {"BYTE", DaoType::Byte},
                                               {"SMALLINT", DaoType::Integer},
                                               {"SHORT", DaoType::Integer},
                                               {"INTEGER", DaoType::Long},
                                               {"INT", DaoType::Long},
                                               {"LONG", DaoType::Long},
                                               {"COUNTER", DaoType::Long},
                                               {"CURRENCY", DaoType::Currency},
                                               {"MONEY", DaoType::Currency},
                                               {"REAL", DaoType::Single},
                                               {"SINGLE", DaoType::Single},
                                               {"DOUBLE", DaoType::Double},
                                               {"DATETIME", DaoType::Date},
                                               {"DATE", DaoType::Date},
                                               {"BINARY", DaoType::Binary},
                                               {"TEXT", DaoType::Text},
                                               {"VARCHAR", DaoType::Text},
                                               {"NVARCHAR", DaoType::Text},
                                               {"STRING", DaoType::Text},
                                               {"LONGBLOB", DaoType::LongBinary},
                                               {"BLOB", DaoType::LongBinary},
                                               {"LONGBINARY", DaoType::LongBinary},
                                               {"LONGTEXT", DaoType::Memo},
                                               {"MEMO", DaoType::Memo},
                                               {"CLOB", DaoType::Memo},
                                               {"GUID", DaoType::Guid},
                                               {"BIGINT", DaoType::BigInt},
                                               {"VARBINARY", DaoType::VarBinary},
                                               {"CHAR", DaoType::Char},
                                               {"NCHAR", DaoType::Char},
                                               {"NUMERIC", DaoType::Numeric},
                                               {"DECIMAL", DaoType::Decimal},
                                               {"FLOAT", DaoType::Float},
                                               {"TIME", DaoType::Time},
                                               {"TIMESTAMP", DaoType::TimeStamp}};
    DeclaredDaoType result;
    QString text = declaredType.trimmed().toUpper();
    int size = 0;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char(')'), open);
        bool ok = false;
        // Only the number before any comma is the width: " decimal(10, 2) " gives "10". A missing
        // ')' makes the width run to the end of the text.
        size = text.mid(open + 1, close < 0 ? -1 : close - open - 1)
                   .section(QLatin1Char(','), 0, 0)
                   .trimmed()
                   .toInt(&ok);
        // A width that is not a number, as in "TEXT(MAX)", counts as 0, which a text type turns
        // into 255 below.
        if (!ok) size = 0;
        // Only the name in front of the parenthesis is looked up.
        text = text.left(open).trimmed();
    }
    const auto it = kNames.constFind(text);
    // The whole remaining name must match a key. An empty declaration, "INTEGER PRIMARY KEY" or
    // "UNSIGNED INT" is not found and gives daoType 0 and size 0.
    if (it == kNames.constEnd()) return result;
    result.daoType = *it;
    result.size = DaoFieldSize(result.daoType, size);
    // A text column declared without a width holds at most Jet's 255 characters.
    if ((result.daoType == DaoType::Text || result.daoType == DaoType::Char) && result.size <= 0)
        result.size = 255;
    return result;
}

} // namespace rudavi
