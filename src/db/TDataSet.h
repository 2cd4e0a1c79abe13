// The dataset core the table component is built on: the dataset states, the Before/After and error
// events the windows hook, the field objects reached by name, and the observers (data-aware grids) told
// of every change. It stands in for the class library's dataset base class; the record logic lives in
// the table component.
//
// User-interface thread only.
#pragma once

#include "db/EDatabaseError.h"
#include "db/TField.h"

#include <functional>
#include <memory>
#include <vector>

namespace rudavi {

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc
};

// What an error event asks for: raise the error, end quietly, or try again.
enum TDataAction { daFail, daAbort, daRetry };

enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deUpdateState,
    deActiveChange
};

class TDataSet;
class TDataSource;

// A data-aware view of a dataset (a grid model, a data source): told of every data event.
class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    virtual void DataSetEvent(TDataSet& dataSet, TDataEvent event, const TField* field) = 0;
    // The dataset is being destroyed: forget it.
    virtual void DataSetDestroyed(TDataSet&) {}
};

class TDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet& dataSet)>;
    using TDataSetErrorEvent =
        std::function<void(TDataSet& dataSet, const EDatabaseError& error, TDataAction& action)>;

    TDataSet() = default;
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name; // the component name

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != dsInactive; }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // Raises for an index out of range.
    TField& Fields(int index) const;
    // Raises "Field 'name' not found".
    TField& FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    // The value of a field by name (Null as a null QVariant); the form the windows mostly use.
    QVariant FieldValues(const QString& name) const { return FieldByName(name).Value(); }
    void SetFieldValues(const QString& name, const QVariant& value) { FieldByName(name).SetValue(value); }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

    void AddObserver(TDataSetObserver* observer);
    void RemoveObserver(TDataSetObserver* observer);

    // Field access of the current record (or of the record being edited); used by TField.
    virtual QVariant GetFieldValue(const TField& field) const = 0;
    virtual void SetFieldValue(TField& field, const QVariant& value) = 0;
    virtual bool FieldModified(const TField& field) const = 0;
    // The value the field had when the record was read (before the edit in progress); Null while a
    // record is being inserted.
    virtual QVariant GetOldFieldValue(const TField& field) const { return GetFieldValue(field); }
    // The field's value as text, as TField::AsString gives it. A dataset that holds its texts in another
    // form gives them without making a value of them first: a list reads several texts of every row.
    virtual QString GetFieldText(const TField& field) const;
    // The data source this dataset follows as its master; none for a dataset without a master.
    virtual TDataSource* MasterDataSource() const { return nullptr; }

protected:
    void SetState(TDataSetState state);
    void DataEvent(TDataEvent event, const TField* field = nullptr);
    static void Fire(const TDataSetNotifyEvent& event, TDataSet& dataSet) {
        if (event) event(dataSet);
    }
    // Raises "Cannot perform this operation on a closed dataset" when closed.
    void CheckActive() const;
    void ClearFields() { fields_.clear(); }
    TField& AddField(const QString& name, TFieldType type, int size);

    bool eof_ = true;
    bool bof_ = true;

private:
    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TDataSetObserver*> observers_;
};

} // namespace rudavi
