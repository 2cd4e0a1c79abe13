// TTrocaLog: the renumbering dialog. A two-column grid lists every number of the plan (renumbered) and
// the position it should have; the installer types positions, each keystroke checked by the cell rule
// of RenumberTable; OK renumbers the image, Cancel leaves it untouched. Its list of positions is the
// extension editor's position list.
#pragma once

#include "editors/EditorContext.h"
#include "editors/RenumberTable.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;
class QTableWidget;

namespace rudavi {

class TTrocaLog;

// The editor of a position cell: every change of its text goes through the cell rule at once.
class RenumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RenumberCellDelegate(TTrocaLog& dialog);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TTrocaLog& dialog_;
};

class TTrocaLog : public QDialog {
    Q_OBJECT
public:
    TTrocaLog(QWidget* owner, EditorContext& context);

    QTableWidget* Grid() const { return stringGrid1_; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* RestoreButton() const { return button3_; }

    // The cell rule for the row of code `code`: the text the cell is left with.
    void BeginCellEdit(int code);
    QString CellTextChanged(int code, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
    void Button3Click();
    void ShowRows();

    EditorContext& context_;
    OpenedImage opened_;
    std::unique_ptr<RenumberTable> table_;
    QTableWidget* stringGrid1_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
    bool inCellChange_ = false;
};

} // namespace rudavi
