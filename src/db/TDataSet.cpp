#include "db/TDataSet.h"

#include <algorithm>

namespace rudavi {

TDataSet::~TDataSet() = default;

TField& TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *m_fields[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(const QString& name) const {
    for (const auto& field : m_fields)
        if (field->FieldName.compare(name, Qt::CaseInsensitive) == 0) return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const {
    if (TField* field = FindField(name)) return *field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size) {
    m_fields.push_back(std::make_unique<TField>(*this, name, type, size, FieldCount() + 1));
    return *m_fields.back();
}

void TDataSet::AddObserver(TDataSetObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TDataSet::RemoveObserver(TDataSetObserver* observer) {
    std::erase(m_observers, observer);
}

void TDataSet::SetState(TDataSetState state) {
    if (m_state == state) return;
    m_state = state;
    DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, const TField* field) {
    const auto observers = m_observers;
    for (TDataSetObserver* observer : observers) observer->DataSetEvent(*this, event, field);
}

void TDataSet::CheckActive() const {
    if (m_state == dsInactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace rudavi
