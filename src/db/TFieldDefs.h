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
    void Clear() { m_items.clear(); }
    void Add(const QString& name, TFieldType dataType, int size = 0, bool required = false) {
        m_items.push_back({name, dataType, size, required});
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Raises EDatabaseError for an index out of range.
    const TFieldDef& Item(int index) const;
    // The definition of that name (without regard to case), or nullptr.
    const TFieldDef* Find(const QString& name) const;
    const std::vector<TFieldDef>& Items() const { return m_items; }
    void Assign(const TFieldDefs& other) { m_items = other.m_items; }

private:
    std::vector<TFieldDef> m_items;
};

} // namespace rudavi
