// Index definitions of a dataset: name, fields as a ";"-separated list, the descending ones among them
// (also ";"-separated), options.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace rudavi {

// The class library's index options, as flags.
enum TIndexOption : unsigned {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
    ixExpression = 16,
    ixNonMaintained = 32
};

struct TIndexDef {
    QString Name;
    QString Fields;
    unsigned Options = 0;
    QString DescFields;

    // The field names of Fields, split at ";" and trimmed, empty parts dropped.
    QStringList FieldList() const;
    QStringList DescFieldList() const;
    // The indexed fields in order: those of Fields, then any descending field Fields does not name.
    QStringList IndexedFieldList() const;
};

class TIndexDefs {
public:
    void Clear() { items_.clear(); }
    void Add(const QString& name, const QString& fields, unsigned options, const QString& descFields = {}) {
        items_.push_back({name, fields, options, descFields});
    }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EDatabaseError for an index out of range.
    const TIndexDef& Item(int index) const;
    const std::vector<TIndexDef>& Items() const { return items_; }
    void Assign(const TIndexDefs& other) { items_ = other.items_; }

private:
    std::vector<TIndexDef> items_;
};

} // namespace rudavi
