/*
 * Implements the dataset core's field list, observer list and state changes. Fields are owned by
 * the dataset and looked up by name without regard to case. Every observer is told of each data
 * event and of the dataset's destruction.
 */
#include "db/TDataSet.h"

#include "db/DaoFieldValue.h"
#include "db/TField.h"

#include <algorithm>

namespace rudavi {

QString TDataSet::GetFieldText(const TField& field) const {
    return FieldValueText(field.DataType, GetFieldValue(field));
}

TDataSet::~TDataSet() {
    // The list is copied first, so an observer that removes itself from its callback does not
    // disturb the loop.
    const auto observers = observers_;
    for (TDataSetObserver* observer : observers) observer->DataSetDestroyed(*this);
}

TField& TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *fields_[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(const QString& name) const {
    for (const auto& field : fields_)
        if (field->FieldName.compare(name, Qt::CaseInsensitive) == 0) return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const {
    if (TField* field = FindField(name)) return *field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size) {
    // The number passed is one-based: it is the count before the push plus one, so the first field
    // gets 1.
    fields_.push_back(std::make_unique<TField>(*this, name, type, size, FieldCount() + 1));
    return *fields_.back();
}

void TDataSet::AddObserver(TDataSetObserver* observer) {
    // A null or already listed observer is ignored, so each observer hears an event once.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TDataSet::RemoveObserver(TDataSetObserver* observer) {
    std::erase(observers_, observer);
}

void TDataSet::SetState(TDataSetState state) {
    // Setting the same state again sends no deUpdateState.
    if (state_ == state) return;
    state_ = state;
    DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, const TField* field) {
    // The loop runs over a copy for the same reason as in the destructor.
    const auto observers = observers_;
    for (TDataSetObserver* observer : observers) observer->DataSetEvent(*this, event, field);
}

void TDataSet::CheckActive() const {
    if (state_ == dsInactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace rudavi
