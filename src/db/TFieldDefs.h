// Field definitions of a dataset: name, field type, size, required. The table builder creates tables from
// them, and the table component fills them from the fields it opens.
#pragma once

#include "db/DaoTypeMapping.h"

#include <QString>
#include <vector>

namespace rudavi {

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    void Clear() { items_.clear(); }
    void Add(const QString& name, TFieldType dataType, int size = 0, bool required = false) {
        items_.push_back({name, dataType, size, required});
    }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EDatabaseError for an index out of range.
    const TFieldDef& Item(int index) const;
    // The definition of that name (without regard to case), or nullptr.
    const TFieldDef* Find(const QString& name) const;
    const std::vector<TFieldDef>& Items() const { return items_; }
    void Assign(const TFieldDefs& other) { items_ = other.items_; }

private:
    std::vector<TFieldDef> items_;
};

} // namespace rudavi
