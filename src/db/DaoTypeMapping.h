// Field types of the dataset components and of the database files.
//
// Two numberings meet here: the field-type codes of the DAO interface (stored in the table definitions the
// program creates and passed to CreateTable) and the dataset field types (TFieldType) that the table
// component gives its fields. On SQLite each DAO type is kept as a declared column type ("TEXT(20)",
// "DATETIME", ...), from which the DAO type and size are read back when a table or a query is opened.
#pragma once

#include <QString>

namespace rudavi {

// DAO field-type codes.
namespace DaoType {
constexpr int Boolean = 1;
constexpr int Byte = 2;
constexpr int Integer = 3;
constexpr int Long = 4;
constexpr int Currency = 5;
constexpr int Single = 6;
constexpr int Double = 7;
constexpr int Date = 8;
constexpr int Binary = 9;
constexpr int Text = 10;
constexpr int LongBinary = 11;
constexpr int Memo = 12;
constexpr int Guid = 15;
constexpr int BigInt = 16;
constexpr int VarBinary = 17;
constexpr int Char = 18;
constexpr int Numeric = 19;
constexpr int Decimal = 20;
constexpr int Float = 21;
constexpr int Time = 22;
constexpr int TimeStamp = 23;
// The components' own mark for an auto-increment (counter) field: a long integer numbered by the engine.
constexpr int AutoIncrement = 40000;
// What FieldTypeToDaoType gives for a type that has no DAO counterpart.
constexpr int Unsupported = 1024;
} // namespace DaoType

// Dataset field types, numbered as the class library numbers them (parameters carry the same numbers).
enum TFieldType {
    ftUnknown = 0,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid
};

TFieldType DaoTypeToFieldType(int daoType);
// The field type is taken modulo 128.
int FieldTypeToDaoType(int fieldType);
// The size kept for a field: the given size for the binary, text, memo and GUID types, 0 for the others.
int DaoFieldSize(int daoType, int size);
QString FieldTypeName(int fieldType);

// The declared SQLite column type that stands for a DAO type ("TEXT(8)", "DATETIME", "SMALLINT", ...).
// Empty for a type that cannot be stored.
QString DeclaredTypeForDao(int daoType, int size);

// The DAO type and size read back from a declared column type; 0 when the declaration names no type the
// components know (an expression column of a query has no declared type).
struct DeclaredDaoType {
    int daoType = 0;
    int size = 0;
};
DeclaredDaoType DaoTypeFromDeclared(const QString& declaredType);

} // namespace rudavi
