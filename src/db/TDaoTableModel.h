// A Qt table model over an open TDaoTable, for the data-aware grids of the phone book, the account codes
// and the station table: one row per record, one column per visible field, headed by the field's display
// label. The grid's current row is the dataset's current record both ways: selecting a row moves the
// dataset, and moving the dataset (First, Next, Locate, a bookmark) moves the selection.
//
// Owned by the window that shows the grid; the table must outlive it. User-interface thread only.
#pragma once

#include "db/TDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

class QItemSelectionModel;

namespace rudavi {

class TDaoTable;

class TDaoTableModel : public QAbstractTableModel, private TDataSetObserver {
    Q_OBJECT
public:
    explicit TDaoTableModel(TDaoTable& table, QObject* parent = nullptr);
    ~TDaoTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The grid's selection: its current row follows the dataset and moves it.
    void AttachSelectionModel(QItemSelectionModel* selection);
    // Makes that row the dataset's current record (a row out of range is ignored).
    void SetCurrentRow(int row);
    // The field shown in a column (-1 when none).
    int FieldIndexOfColumn(int column) const;

signals:
    void CurrentRowChanged(int row);

private:
    void DataSetEvent(TDataSet& dataSet, TDataEvent event, const TField* field) override;
    void RebuildColumns();
    void SyncSelection();

    TDaoTable* table_;
    std::vector<int> columns_; // field index of each column
    QPointer<QItemSelectionModel> selection_;
    bool moving_ = false;
};

} // namespace rudavi
