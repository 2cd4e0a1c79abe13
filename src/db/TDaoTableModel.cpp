/*
 * Shows a TDaoTable to Qt views: its visible fields become the columns and its loaded rows become
 * the rows. The model registers as the table's observer on construction and unregisters on
 * destruction. Through DataSetEvent it resets itself when the table opens, closes or reloads,
 * follows scrolling, and repaints the current row after edits. An attached selection model is kept
 * in step in both directions: a view's current-row change moves the table, and a table move
 * updates the selection.
 */
#include "db/TDaoTableModel.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/TDaoTable.h"

#include <QItemSelectionModel>

namespace rudavi {

TDaoTableModel::TDaoTableModel(TDaoTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(&table) {
    table_->AddObserver(this);
    RebuildColumns();
}

TDaoTableModel::~TDaoTableModel() {
    table_->RemoveObserver(this);
}

void TDaoTableModel::RebuildColumns() {
    // columns_ maps each model column to a field index. With fields 0, 1 and 2 and field 1 hidden,
    // columns_ is {0, 2}, so column 1 shows field 2.
    columns_.clear();
    if (!table_->Active()) return;
    for (int i = 0; i < table_->FieldCount(); ++i)
        if (table_->Fields(i).Visible) columns_.push_back(i);
}

int TDaoTableModel::rowCount(const QModelIndex& parent) const {
    // Forward-only tables show no rows.
    if (parent.isValid() || !table_->Active() || table_->IsForwardOnly()) return 0;
    return table_->RecordCount();
}

int TDaoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int TDaoTableModel::FieldIndexOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return -1;
    return columns_[static_cast<size_t>(column)];
}

QVariant TDaoTableModel::data(const QModelIndex& index, int role) const {
    const int fieldIndex = FieldIndexOfColumn(index.column());
    if (!index.isValid() || fieldIndex < 0 || index.row() >= rowCount()) return {};
    const QVariant value = table_->RowFieldValue(index.row(), fieldIndex);
    // EditRole gives the stored value unchanged; only DisplayRole text passes through the field's
    // OnGetText handler.
    if (role == Qt::EditRole) return value;
    if (role != Qt::DisplayRole) return {};
    const TField& field = table_->Fields(fieldIndex);
    // A GUID field shows its record text (or, through its display handler, the braced form).
    QString text =
        field.IsGuid() ? GuidStampText(value.toByteArray()) : FieldValueText(field.DataType, value);
    if (field.OnGetText) field.OnGetText(field, text, true);
    return text;
}

QVariant TDaoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical) return section + 1;
    const int fieldIndex = FieldIndexOfColumn(section);
    return fieldIndex < 0 ? QVariant() : QVariant(table_->Fields(fieldIndex).DisplayLabel);
}

void TDaoTableModel::AttachSelectionModel(QItemSelectionModel* selection) {
    if (selection_) disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection) return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (!moving_ && current.isValid()) SetCurrentRow(current.row());
            });
    SyncSelection();
}

void TDaoTableModel::SetCurrentRow(int row) {
    if (!table_->Active() || row < 0 || row >= rowCount() || row == table_->CurrentRow()) return;
    // SetRecNo counts from 1, so model row 0 becomes record 1.
    table_->SetRecNo(row + 1);
}

void TDaoTableModel::SyncSelection() {
    const int row = table_->Active() ? table_->CurrentRow() : -1;
    if (selection_ && row >= 0 && row < rowCount() && selection_->currentIndex().row() != row) {
        // While moving_ is set, the currentRowChanged handler ignores the change, so updating the
        // selection does not move the table back.
        moving_ = true;
        selection_->setCurrentIndex(index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        moving_ = false;
    }
    // Emitted on every call, with -1 when the table is inactive.
    emit CurrentRowChanged(row);
}

void TDaoTableModel::DataSetEvent(TDataSet&, TDataEvent event, const TField*) {
    switch (event) {
    case deActiveChange:
    case deDataSetChange:
        // A full reset is needed because opening or reloading can change both the visible columns
        // and the row count.
        beginResetModel();
        RebuildColumns();
        endResetModel();
        SyncSelection();
        break;
    case deDataSetScroll:
        SyncSelection();
        break;
    case deFieldChange:
    case deRecordChange: {
        const int row = table_->CurrentRow();
        if (row >= 0 && row < rowCount() && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    }
    // State changes alter no displayed data.
    case deUpdateState:
        break;
    }
}

} // namespace rudavi
