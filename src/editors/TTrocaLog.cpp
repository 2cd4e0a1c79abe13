#include "editors/TTrocaLog.h"

#include "editors/ExtensionPositions.h"
#include "widgets/ButtonRow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rudavi {

RenumberCellDelegate::RenumberCellDelegate(TTrocaLog& dialog)
    : QStyledItemDelegate(&dialog), dialog_(dialog) {}

QWidget* RenumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    const int code = index.row();
    dialog_.BeginCellEdit(code);
    connect(edit, &QLineEdit::textEdited, edit, [this, edit, code](const QString& text) {
        const QString kept = dialog_.CellTextChanged(code, text);
        if (kept != edit->text()) {
            const int caret = std::min<int>(edit->cursorPosition(), kept.size());
            edit->setText(kept);
            edit->setCursorPosition(caret);
        }
    });
    return edit;
}

void RenumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The grid follows the cell rule while the cell is being typed in: keep the caret where it was.
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data().toString();
    if (edit->text() == text) return;
    const int caret = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(std::min<int>(caret, text.size()));
}

void RenumberCellDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The cell rule has already written the table and the grid on every change.
}

TTrocaLog::TTrocaLog(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()),
      table_(std::make_unique<RenumberTable>(context.Config(), PositionList(context.Config()))) {
    stringGrid1_ = new QTableWidget(RenumberTable::kRows, 2, this);
    stringGrid1_->verticalHeader()->hide();
    stringGrid1_->setShowGrid(false);
    stringGrid1_->setColumnWidth(0, 90);
    stringGrid1_->setColumnWidth(1, 135);
    stringGrid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stringGrid1_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    stringGrid1_->setItemDelegateForColumn(1, new RenumberCellDelegate(*this));
    button1_ = new QPushButton(this);
    button1_->setDefault(true);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    connect(button1_, &QPushButton::clicked, this, &TTrocaLog::Button1Click);
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    connect(button3_, &QPushButton::clicked, this, &TTrocaLog::Button3Click);

    auto* buttons = ButtonRow({button3_}, {button1_, button2_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stringGrid1_);
    layout->addLayout(buttons);
    resize(270, 420);
    ShowRows();
}

void TTrocaLog::showEvent(QShowEvent* event) {
    setWindowTitle(context_.GetLangText(0, LangSection::Range));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    button3_->setText(context_.GetLangText(61, LangSection::GMss));
    stringGrid1_->setHorizontalHeaderLabels(
        {context_.GetLangText(3, LangSection::Range), context_.GetLangText(2, LangSection::Range)});
    QDialog::showEvent(event);
}

void TTrocaLog::ShowRows() {
    for (int c = 0; c < RenumberTable::kRows; ++c) {
        for (int column = 0; column < 2; ++column) {
            const QString text = column == 0 ? table_->CurrentText(c) : table_->NewText(c);
            QTableWidgetItem* item = stringGrid1_->item(c, column);
            if (!item) {
                item = new QTableWidgetItem;
                // The current number is fixed; only the new position is edited.
                if (column == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                stringGrid1_->setItem(c, column, item);
            }
            if (item->text() != text) item->setText(text);
        }
    }
}

void TTrocaLog::BeginCellEdit(int code) {
    table_->BeginEdit(code);
}

QString TTrocaLog::CellTextChanged(int code, const QString& text) {
    // Writing the other rows back into the grid must not run the rule again.
    if (inCellChange_) return text;
    inCellChange_ = true;
    const auto reset = qScopeGuard([this] { inCellChange_ = false; });
    const QString kept = table_->EditText(code, text);
    ShowRows();
    return kept;
}

void TTrocaLog::Button3Click() {
    table_->Restore();
    ShowRows();
}

void TTrocaLog::Button1Click() {
    // An image read or opened while this dialog was open is newer than what it shows: the rows were
    // taken from an image that is gone, so nothing is written over the new one.
    if (!opened_.StillCurrent()) {
        context_.EditorPrompts().Error(context_.GetLangText(4, LangSection::Range),
                                       context_.GetLangText(0, LangSection::Range));
        done(2);
        return;
    }
    table_->Apply(context_.Config());
    done(1);
}

} // namespace rudavi
