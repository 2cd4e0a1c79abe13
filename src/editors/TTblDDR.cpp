#include "editors/TTblDDR.h"

#include "editors/DdrTable.h"
#include "widgets/ButtonRow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// lang-texts: PrgCfgTd 19, Range 3, 4, GMss 1, 2
constexpr int kCaption = 19;      // PrgCfgTd
constexpr int kNumberHeading = 3; // Range
constexpr int kImageReplaced = 4; // Range
constexpr int kColumnWidth = 65;
constexpr int kRowHeight = 20;
constexpr const char* kSavedText = "savedText";
// A number cell keeps the number it was loaded from and the text it showed for it.
constexpr int kStoredRole = Qt::UserRole;
constexpr int kLoadedTextRole = Qt::UserRole + 1;

} // namespace

// The cell rule, on the cell editor: each keystroke must leave only digits, no more than the column's
// interface dials, or the cell takes back its last accepted text; the commit of the edit then clears the
// same number from the rest of the column. Comparing numbers only on the commit keeps "1" and "12" of
// other extensions while "1234" is typed, and sees "0007" and "7" as one number.
class DdrCellDelegate : public QStyledItemDelegate {
public:
    explicit DdrCellDelegate(TTblDDR& table) : QStyledItemDelegate(&table), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!editor) return nullptr;
        const int digits = table_.ColumnDigits(index.column());
        connect(editor, &QLineEdit::textEdited, editor, [editor, digits](const QString& text) {
            if (ddr_table::CellTextAllowed(text, digits)) {
                editor->setProperty(kSavedText, text);
                return;
            }
            const int caret = editor->cursorPosition();
            const QString saved = editor->property(kSavedText).toString();
            editor->setText(saved);
            editor->setCursorPosition(std::min<int>(std::max(caret - 1, 0), saved.size()));
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        // The start of editing saves the cell's text.
        editor->setProperty(kSavedText, index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        table_.CellCommitted(index.row(), index.column());
    }

private:
    TTblDDR& table_;
};

TTblDDR::TTblDDR(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    stringGrid1_ = new QTableWidget(this);
    stringGrid1_->verticalHeader()->hide();
    stringGrid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stringGrid1_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    stringGrid1_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    stringGrid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stringGrid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stringGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    stringGrid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    stringGrid1_->setItemDelegate(new DdrCellDelegate(*this));

    button2_ = new QPushButton(this);
    button1_ = new QPushButton(this);
    button2_->setDefault(true);
    connect(button2_, &QPushButton::clicked, this, &TTblDDR::Button2Click);
    connect(button1_, &QPushButton::clicked, this, &TTblDDR::reject);
    auto* buttons = ButtonRow({button2_, button1_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stringGrid1_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTblDDR::SetDigitCount(int b, int digits) {
    if (b >= 0 && b < 2) digits_[b] = digits == 4 ? 4 : 3;
}

QString TTblDDR::FormatDdrCell(uint16_t value, int b) const {
    return ddr_table::FormatDdrCell(value, DigitCount(b));
}

uint16_t TTblDDR::ParseDdrCell(const QString& text) {
    return ddr_table::ParseDdrCell(text);
}

int TTblDDR::ColumnDigits(int column) const {
    return DigitCount(column <= 2 ? 0 : 1);
}

void TTblDDR::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    setWindowTitle(context_.GetLangText(kCaption, LangSection::PrgCfgTd));
    button2_->setText(context_.GetLangText(1, LangSection::GMss));
    button1_->setText(context_.GetLangText(2, LangSection::GMss));

    const PabxConfig& config = context_.Config();
    const int columns = e1Count_ == 2 ? 5 : 3;
    QStringList headings{context_.GetLangText(kNumberHeading, LangSection::Range), QStringLiteral("T1 Base1"),
                         QStringLiteral("T1 Base2")};
    if (e1Count_ == 2) headings << QStringLiteral("T2 Base1") << QStringLiteral("T2 Base2");
    stringGrid1_->clear();
    stringGrid1_->setColumnCount(columns);
    stringGrid1_->setHorizontalHeaderLabels(headings);

    const auto rows = ddr_table::DdrRows(config);
    stringGrid1_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        auto* number = new QTableWidgetItem(config.CodeToNumberText(rows[r].code, true));
        number->setFlags(Qt::ItemIsEnabled); // the fixed column of extension numbers
        number->setBackground(palette().button());
        stringGrid1_->setItem(r, 0, number);
        for (int column = 1; column < columns; ++column) {
            const int b = (column - 1) / 2;
            const int k = (column - 1) % 2;
            const uint16_t stored = config.GetExtensionDdrNumber(b, k, rows[r].slot);
            auto* cell = new QTableWidgetItem(FormatDdrCell(stored, b));
            cell->setData(kStoredRole, stored);
            cell->setData(kLoadedTextRole, cell->text());
            stringGrid1_->setItem(r, column, cell);
        }
    }
    // The grid is as wide as its columns, and shows a screenful of rows with its scroll bar.
    const int frame = 2 * stringGrid1_->frameWidth();
    stringGrid1_->setFixedWidth(columns * kColumnWidth +
                                stringGrid1_->verticalScrollBar()->sizeHint().width() + frame);
    stringGrid1_->setFixedHeight(stringGrid1_->horizontalHeader()->sizeHint().height() + 16 * kRowHeight +
                                 frame);
    layout()->activate();
}

void TTblDDR::CellCommitted(int row, int column) {
    const QTableWidgetItem* item = stringGrid1_->item(row, column);
    if (!item || column < 1) return;
    const uint16_t value = ParseDdrCell(item->text());
    if (value == ddr_table::kNoDdr) return;
    for (int r = 0; r < stringGrid1_->rowCount(); ++r) {
        QTableWidgetItem* other = stringGrid1_->item(r, column);
        if (r != row && other && ParseDdrCell(other->text()) == value) other->setText(QString());
    }
}

void TTblDDR::Button2Click() {
    if (!opened_.StillCurrent()) {
        // A read from the exchange or an opened file replaced the image: its extensions are not these.
        context_.EditorPrompts().Error(context_.GetLangText(kImageReplaced, LangSection::Range),
                                       context_.GetLangText(kCaption, LangSection::PrgCfgTd));
        reject();
        return;
    }
    // A cell still being edited holds the installer's last number: it is committed (with its rule) first.
    if (QWidget* editor = stringGrid1_->indexWidget(stringGrid1_->currentIndex()))
        emit stringGrid1_->itemDelegate()->commitData(editor);
    PabxConfig& config = context_.Config();
    auto& map = config.DdrMap();
    for (int r = 0; r < stringGrid1_->rowCount(); ++r) {
        const uint8_t code = config.NumberTextToCode(stringGrid1_->item(r, 0)->text(), true);
        if (code == 255) continue;
        auto& numbers = map.try_emplace(code, PabxConfig::DdrNumbers{0, 0, 0, 0}).first->second;
        // With one E1 the second interface's numbers are not shown and keep what they hold; a cell left as
        // it was loaded keeps its number whole, however many digits the interface dials now.
        for (int column = 1; column < stringGrid1_->columnCount(); ++column) {
            const QTableWidgetItem* cell = stringGrid1_->item(r, column);
            numbers[column - 1] =
                ddr_table::CellValueOnOk(cell->text(), cell->data(kLoadedTextRole).toString(),
                                         static_cast<uint16_t>(cell->data(kStoredRole).toUInt()));
        }
    }
    config.WriteDdrTablesFromMap();
    accept();
}

} // namespace rudavi
