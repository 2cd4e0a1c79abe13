// The parameters of a query text: each ":name" of the text is one parameter, set by the program before
// the query opens (the billing views set their period bounds as date-times). Values are bound to the
// statement as they are, never pasted into the text.
#pragma once

#include "db/DaoTypeMapping.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace rudavi {

class TParam {
public:
    explicit TParam(QString name = {}) : Name(std::move(name)) {}

    QString Name;
    TFieldType DataType = ftUnknown;

    const QVariant& Value() const { return value_; }
    // Sets the value; the data type follows the value's type.
    void SetValue(const QVariant& value);
    bool IsNull() const { return value_.isNull(); }
    void Clear() { value_ = QVariant(); }

    void SetAsString(const QString& value) {
        value_ = value;
        DataType = ftString;
    }
    void SetAsBoolean(bool value) {
        value_ = value;
        DataType = ftBoolean;
    }
    void SetAsDateTime(const QDateTime& value) {
        value_ = value;
        DataType = ftDateTime;
    }
    void SetAsDate(const QDate& value) {
        value_ = value;
        DataType = ftDate;
    }
    QString AsString() const { return value_.toString(); }

private:
    QVariant value_;
};

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EDatabaseError for an index out of range.
    TParam& Items(int index);
    TParam& operator[](int index) { return Items(index); }
    // Raises "Parameter 'name' not found".
    TParam& ParamByName(const QString& name);
    TParam* FindParam(const QString& name);
    void Clear() { items_.clear(); }
    // The parameters become the given names in order; a parameter that keeps its name keeps its value.
    void Rebuild(const QStringList& names);
    const std::vector<TParam>& Items() const { return items_; }

    // The same parameters (names without case, types and values) in the same order.
    bool SameAs(const TParams& other) const;
    // The collection as it is kept with a window's stored settings ("ParamData"): a value marker, the
    // count, then name, type and value of each parameter.
    QByteArray WriteData() const;
    // Reads what WriteData wrote. A short, damaged or foreign block raises EDatabaseError and leaves the
    // parameters as they were.
    void ReadData(const QByteArray& data);

private:
    std::vector<TParam> items_;
};

} // namespace rudavi
