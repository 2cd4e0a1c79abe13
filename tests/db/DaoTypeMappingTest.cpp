/*
 * Pins the conversions between DAO type codes and field types in both directions, which DAO codes
 * keep a column size, the names given to field types, and the declared column text written for a
 * DAO code and parsed back. The tables are checked case by case, with the failing case printed.
 */
#include "db/DaoTypeMapping.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

// Several codes share one field type, such as 2 and 3 giving ftSmallint, or 6, 7, 19, 20 and 21
// giving ftFloat; codes outside the table, like 0, 13 and 1024, give ftUnknown.
TEST(DaoTypeMapping, DaoTypeToFieldTypeTable) {
    const struct {
        int dao;
        TFieldType field;
    } cases[] = {{1, ftBoolean},   {2, ftSmallint},    {3, ftSmallint}, {4, ftInteger},  {16, ftInteger},
                 {5, ftCurrency},  {6, ftFloat},       {7, ftFloat},    {19, ftFloat},   {20, ftFloat},
                 {21, ftFloat},    {8, ftDate},        {9, ftBytes},    {15, ftBytes},   {10, ftString},
                 {18, ftString},   {11, ftBlob},       {17, ftBlob},    {12, ftMemo},    {22, ftTime},
                 {23, ftDateTime}, {40000, ftAutoInc}, {0, ftUnknown},  {13, ftUnknown}, {1024, ftUnknown}};
    for (const auto& c : cases) EXPECT_EQ(DaoTypeToFieldType(c.dao), c.field) << "DAO type " << c.dao;
}

// The reverse map loses detail: ftDate, ftTime and ftDateTime all give 8, and the types it has no
// code for give 1024.
TEST(DaoTypeMapping, FieldTypeToDaoTypeTable) {
    const struct {
        int field;
        int dao;
    } cases[] = {{ftString, 10},
                 {ftSmallint, 3},
                 {ftInteger, 4},
                 {ftWord, 4},
                 {ftBoolean, 1},
                 {ftFloat, 6},
                 {ftCurrency, 5},
                 {ftBCD, 5},
                 {ftDate, 8},
                 {ftTime, 8},
                 {ftDateTime, 8},
                 {ftBytes, 15},
                 {ftVarBytes, 12},
                 {ftMemo, 12},
                 {ftFmtMemo, 12},
                 {ftAutoInc, 40000},
                 {ftBlob, 11},
                 {ftGraphic, 11},
                 {ftParadoxOle, 11},
                 {ftDBaseOle, 11},
                 {ftTypedBinary, 11},
                 {ftUnknown, 1024},
                 {ftCursor, 1024},
                 {ftGuid, 1024},
                 // the field type is taken modulo 128
                 {128 + ftString, 10},
                 {128 + ftBoolean, 1}};
    for (const auto& c : cases) EXPECT_EQ(FieldTypeToDaoType(c.field), c.dao) << "field type " << c.field;
}

// Only codes 9, 10, 11, 12, 15, 17 and 18 keep the size passed in; every other listed code reports
// 0.
TEST(DaoTypeMapping, FieldSizesKeptOnlyForSizedTypes) {
    EXPECT_EQ(DaoFieldSize(4, 50), 0);
    EXPECT_EQ(DaoFieldSize(10, 50), 50);
    for (int type : {9, 10, 11, 12, 15, 17, 18}) EXPECT_EQ(DaoFieldSize(type, 7), 7) << type;
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 16, 19, 20, 21, 22, 23, 40000})
        EXPECT_EQ(DaoFieldSize(type, 7), 0) << type;
}

// Names follow a fixed spelling, so ftSmallint reads "ftSmallInt", and types such as ftBytes and
// ftGraphic read "ftUnknown".
TEST(DaoTypeMapping, FieldTypeNames) {
    const struct {
        int field;
        const char* name;
    } cases[] = {{ftString, "ftString"},     {ftSmallint, "ftSmallInt"}, {ftInteger, "ftInteger"},
                 {ftWord, "ftWord"},         {ftBoolean, "ftBoolean"},   {ftFloat, "ftFloat"},
                 {ftCurrency, "ftCurrency"}, {ftBCD, "ftBCD"},           {ftDate, "ftDate"},
                 {ftTime, "ftTime"},         {ftDateTime, "ftDateTime"}, {ftAutoInc, "ftAutoInc"},
                 {ftBlob, "ftBlob"},         {ftMemo, "ftMemo"},         {ftBytes, "ftUnknown"},
                 {ftGraphic, "ftUnknown"},   {ftUnknown, "ftUnknown"}};
    for (const auto& c : cases) EXPECT_EQ(FieldTypeName(c.field), QString::fromLatin1(c.name));
}

// Every DAO type the components create comes back from its declared column type with its size.
TEST(DaoTypeMapping, DeclaredTypesRoundTrip) {
    // Codes 40000 and 1024 are left out of the loop; 1024 has no declared type at all.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
        // Sized codes get 20 here and the rest 0; codes 11, 12 and 15 get 20 yet read back with
        // size 0.
        const int size = DaoFieldSize(type, 20);
        const QString declared = DeclaredTypeForDao(type, size);
        ASSERT_FALSE(declared.isEmpty()) << type;
        const DeclaredDaoType back = DaoTypeFromDeclared(declared);
        EXPECT_EQ(back.daoType, type) << declared.toStdString();
        // Long binary, memo and GUID columns have no width to keep.
        const bool widthKept = type == 9 || type == 10 || type == 17 || type == 18;
        EXPECT_EQ(back.size, widthKept ? size : 0) << declared.toStdString();
    }
    // Parsing takes the width in parentheses, accepts lower-case names such as varchar, and gives
    // code 0 for empty or unknown text.
    EXPECT_EQ(DaoTypeFromDeclared(QStringLiteral("TEXT(8)")).size, 8);
    EXPECT_EQ(DaoTypeFromDeclared(QStringLiteral("varchar(30)")).daoType, DaoType::Text);
    EXPECT_EQ(DaoTypeFromDeclared(QString()).daoType, 0);
    EXPECT_EQ(DaoTypeFromDeclared(QStringLiteral("WHATEVER")).daoType, 0);
    EXPECT_TRUE(DeclaredTypeForDao(1024, 0).isEmpty());
}

} // namespace
} // namespace rudavi
