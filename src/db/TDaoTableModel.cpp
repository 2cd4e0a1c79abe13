#include "db/TDaoTableModel.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/TDaoTable.h"

#include <QItemSelectionModel>

namespace rudavi {

TDaoTableModel::TDaoTableModel(TDaoTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(&table) {
    m_table->AddObserver(this);
    RebuildColumns();
}

TDaoTableModel::~TDaoTableModel() {
    m_table->RemoveObserver(this);
}

void TDaoTableModel::RebuildColumns() {
    m_columns.clear();
    if (!m_table->Active()) return;
    for (int i = 0; i < m_table->FieldCount(); ++i)
        if (m_table->Fields(i).Visible) m_columns.push_back(i);
}

int TDaoTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_table->Active() || m_table->IsForwardOnly()) return 0;
    return m_table->RecordCount();
}

int TDaoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

int TDaoTableModel::FieldIndexOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return -1;
    return m_columns[static_cast<size_t>(column)];
}

QVariant TDaoTableModel::data(const QModelIndex& index, int role) const {
    const int fieldIndex = FieldIndexOfColumn(index.column());
    if (!index.isValid() || fieldIndex < 0 || index.row() >= rowCount()) return {};
    const QVariant value = m_table->RowFieldValue(index.row(), fieldIndex);
    if (role == Qt::EditRole) return value;
    if (role != Qt::DisplayRole) return {};
    const TField& field = m_table->Fields(fieldIndex);
    // A GUID field shows its record text (or, through its display handler, the braced form).
    QString text = field.IsGuid() ? GuidStampText(value.toByteArray()) : FieldValueText(field.DataType, value);
    if (field.OnGetText) field.OnGetText(field, text, true);
    return text;
}

QVariant TDaoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const int fieldIndex = FieldIndexOfColumn(section);
    return fieldIndex < 0 ? QVariant() : QVariant(m_table->Fields(fieldIndex).DisplayLabel);
}

void TDaoTableModel::AttachSelectionModel(QItemSelectionModel* selection) {
    if (m_selection) disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (!selection) return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (!m_moving && current.isValid()) SetCurrentRow(current.row());
            });
    SyncSelection();
}

void TDaoTableModel::SetCurrentRow(int row) {
    if (!m_table->Active() || row < 0 || row >= rowCount() || row == m_table->CurrentRow()) return;
    m_table->SetRecNo(row + 1);
}

void TDaoTableModel::SyncSelection() {
    const int row = m_table->Active() ? m_table->CurrentRow() : -1;
    if (m_selection && row >= 0 && row < rowCount() && m_selection->currentIndex().row() != row) {
        m_moving = true;
        m_selection->setCurrentIndex(index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_moving = false;
    }
    emit CurrentRowChanged(row);
}

void TDaoTableModel::DataSetEvent(TDataSet&, TDataEvent event, const TField*) {
    switch (event) {
    case deActiveChange:
    case deDataSetChange:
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
        const int row = m_table->CurrentRow();
        if (row >= 0 && row < rowCount() && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    }
    case deUpdateState:
        break;
    }
}

} // namespace rudavi
