// The conditions the table component writes from key values: the key condition of Lookup, the lookup
// condition of Locate and the key finds, the master/detail condition that ties a detail table to its
// master's current row, and the filter that combines it with the user's Filter.
//
// Each condition is kept as terms: a field, a comparison and the typed value compared. Text() writes
// it in Jet SQL with the values written in, as Jet's own writer did (that text is what a user sees and
// what the tests compare); BoundText() writes the same condition with a ":name" parameter in place of
// each value, and that form is the one that runs, with the values bound, so that no key value can change
// the statement. The table searches its loaded rows with the terms themselves (DaoKeyMatcher).
//
// Pure functions of their arguments; any thread.
#pragma once

#include "db/DaoTypeMapping.h"
#include "db/JetLikePattern.h"
#include "db/JetSqlRunner.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace rudavi {

// A field a condition names: its name and type (GUID fields are ftBytes with Guid set).
struct DaoKeyField {
    QString Name;
    TFieldType DataType = ftUnknown;
    bool Guid = false;
};

enum class DaoKeyComparison {
    IsNull,     // IS NULL
    Equal,      // = value (text compared without case, as Jet compares it)
    EqualLower, // = LCASE(value)
    Like,       // LIKE pattern
    LikeLower   // LIKE LCASE(pattern)
};

struct DaoKeyTerm {
    DaoKeyField Field;
    DaoKeyComparison Comparison = DaoKeyComparison::IsNull;
    // What follows the field's name and one blank in the written term: "= \"Ana\"", "IS NULL", " IS NULL".
    QString ComparisonText;
    // The value compared, typed: text (a LIKE pattern for Like), a number, a bool, a date-time, a date,
    // a time or bytes; null for IsNull.
    QVariant Value;
};

class DaoKeyCondition {
public:
    std::vector<DaoKeyTerm> Terms;
    bool UseBrackets = true;

    bool IsEmpty() const { return Terms.empty(); }
    // "(" name " " comparison ")" for each term, joined by " AND ".
    QString Text() const;
    // The same terms with each value a parameter ":" + prefix + n (n from 1); the values are appended
    // to parameters.
    QString BoundText(const QString& prefix, JetParameters& parameters) const;
    // The field name as the condition writes it: bracketed (a.b as [a].[b]) under UseBrackets.
    QString WrittenName(const QString& name) const;
};

// Locate options: the dataset's set {case-insensitive, partial key}.
constexpr unsigned kLocateCaseInsensitive = 1;
constexpr unsigned kLocatePartialKey = 2;

// The text of a key value: "NULL" for Null, else the value as text.
QString KeyValueText(const QVariant& value);

// The exact key condition (Lookup). Raises 65500 "Unable to build Key SQL!" for a field type it cannot
// write, and Jet's "Data type mismatch in criteria expression." for a number, date or GUID field whose
// value is not one.
DaoKeyCondition KeyCondition(const std::vector<DaoKeyField>& fields, const QVariantList& values,
                             bool useBrackets, const QLocale& locale = QLocale());
// The lookup condition (Locate, key finds): as the key condition, but a text field's comparison follows
// the options (LCASE when case-insensitive, LIKE with a trailing "*" for a partial key). Raises 65501
// "Unable to build Lookup Key SQL!" for a type it cannot write.
DaoKeyCondition LookupKeyCondition(const std::vector<DaoKeyField>& fields, const QVariantList& values,
                                   unsigned options, bool useBrackets, const QLocale& locale = QLocale());

// One master field's current value for the master/detail condition.
struct DaoMasterValue {
    DaoKeyField Field;
    QVariant Value; // the field's typed value; null for Null
};
// The master/detail condition: each detail name compared with the master field of the same position.
// Raises 65502 "The number of Master and Detail fields must be equal!" when the counts differ and 65503
// "Unable to build Master/Detail SQL Relationship!" for a type it cannot write.
DaoKeyCondition MasterDetailCondition(const QStringList& detailNames,
                                      const std::vector<DaoMasterValue>& master, bool useBrackets,
                                      const QLocale& locale = QLocale());

// The filter a table opens with: the user's Filter when Filtered and not empty, the master/detail
// condition, or "(" filter ") AND (" condition ")" for both.
QString CombinedFilterText(bool filtered, const QString& filter, const QString& masterCondition);

// MasterFields parsed: one line holding ";" (each name both the detail and the master field), or one
// "detail -> master" pair per line; other lines are ignored.
struct DaoMasterFieldPairs {
    QStringList DetailNames;
    QStringList MasterNames;
};
DaoMasterFieldPairs ParseMasterFields(const QStringList& lines);

// A key field list "A; B;C" split at ";" with the blanks around each name trimmed (empty names dropped).
QStringList SplitKeyFields(const QString& fields);

// Matches the terms of a condition against typed field values, as the engine compares them: text
// without case (Unicode folding), LIKE as Jet's, numbers by value. Patterns are compiled once.
class DaoKeyMatcher {
public:
    explicit DaoKeyMatcher(const DaoKeyCondition& condition);
    int TermCount() const { return static_cast<int>(terms_.size()); }
    // True when the typed value of the term's field matches the term.
    bool TermMatches(int term, const QVariant& value) const;

private:
    std::vector<DaoKeyTerm> terms_;
    std::vector<std::shared_ptr<JetLikePattern>> patterns_;
};

// Orders two typed values of one field as an index orders them: Null first, text without case, numbers
// and dates by value. Negative, zero or positive.
int CompareKeyValues(const QVariant& a, const QVariant& b);

} // namespace rudavi
