/*
 * Fills, selects and stores the function-key lists. FillCombos builds one item list, shared by all
 * twelve lists, from the functions offered now and records in ListToMenuIndex which function each
 * position names. SelectCurrent then maps each key's code to a list item. StoreChoices goes the
 * other way, writing the chosen function plus one, or the key's kept unlisted code. Selection
 * always goes through the two-digit position at the end of an item's text, so FillCombos must run
 * before SelectCurrent or StoreChoices. showEvent runs it; a form used without being shown must
 * call it itself.
 */
#include "console/TPrgTecla.h"

#include "console/FunctionKeyHost.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: IniCfg 27, GMss 1, 2, 36, 37

namespace rudavi {

namespace {

// The keys stand in two columns of six.
constexpr int kKeysPerColumn = 6;
// The width of a list in characters: the caption shows, the position after the blanks does not.
constexpr int kListCharacters = 22;

// The list position an item's last two characters give; -1 when they are not one.
int PositionOfItem(const QString& text) {
    // Text shorter than two characters cannot end in a position.
    if (text.size() < 2) return -1;
    bool number = false;
    // Example: a caption, 47 blanks and "07" give 7; a value outside 0..kFunctionCount-1, or no
    // number, gives -1.
    const int n = text.right(2).toInt(&number);
    return number && n >= 0 && n < function_keys::kFunctionCount ? n : -1;
}

} // namespace

TPrgTecla::TPrgTecla(FunctionKeyHost& host, KeyCodes& keys, Texts texts, QWidget* parent)
    : QDialog(parent), host_(host), keys_(keys), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("PrgTecla"));
    // No position names a function until FillCombos fills the lists.
    ListToMenuIndex.fill(-1);
    auto* grid = new QGridLayout;
    for (int k = 0; k < function_keys::kKeyCount; ++k) {
        labels_[k] = new QLabel(QStringLiteral("F%1").arg(k + 1), this);
        labels_[k]->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        combos_[k] = new QComboBox(this);
        combos_[k]->setObjectName(QStringLiteral("ComboBox%1").arg(k + 1));
        combos_[k]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combos_[k]->setMinimumContentsLength(kListCharacters);
        labels_[k]->setBuddy(combos_[k]);
        // Key k goes to row k mod 6 of column pair k/6: F8 (k = 7) lands in row 1, columns 2 and
        // 3.
        const int row = k % kKeysPerColumn;
        const int column = (k / kKeysPerColumn) * 2;
        grid->addWidget(labels_[k], row, column);
        grid->addWidget(combos_[k], row, column + 1);
    }
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    auto* buttons = ButtonRow({Button3, Button4}, {Button1, Button2});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

TPrgTecla::~TPrgTecla() = default;

void TPrgTecla::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Refilled at every show, so the offer follows the link's state at that moment.
    FillCombos();
}

void TPrgTecla::SetCaptions() {
    setWindowTitle(texts_(27, LangSection::IniCfg));
    Button1->setText(texts_(1, LangSection::GMss));
    Button2->setText(texts_(2, LangSection::GMss));
    Button3->setText(texts_(36, LangSection::GMss));
    Button4->setText(texts_(37, LangSection::GMss));
}

void TPrgTecla::FillCombos() {
    for (QComboBox* combo : combos_) combo->clear();
    // Emptied again so no position keeps a function from the last fill.
    ListToMenuIndex.fill(-1);
    const bool onLine = host_.LinkOnLine();
    QStringList items;
    for (int function = 0; function < function_keys::kFunctionCount; ++function) {
        // Off line every function is offered. On line the unavailable ones are skipped, so
        // positions stay consecutive while functions need not be: with functions 0 and 2 offered,
        // position 0 names 0 and position 1 names 2.
        if (onLine && !host_.FunctionAvailable(function)) continue;
        const int n = int(items.size());
        ListToMenuIndex[n] = function;
        items << host_.FunctionCaption(function).remove(QLatin1Char('&')) +
                     QString(kItemGap, QLatin1Char(' ')) +
                     QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    for (QComboBox* combo : combos_) {
        combo->addItems(items);
        // No list shows a choice until SelectCurrent sets one.
        combo->setCurrentIndex(-1);
    }
    SelectCurrent();
}

void TPrgTecla::SelectCurrent() {
    for (int k = 0; k < function_keys::kKeyCount; ++k) {
        QComboBox* combo = combos_[k];
        // Reset first, so a key with no function, or one not offered now, shows an empty list.
        combo->setCurrentIndex(-1);
        unlisted_[k] = 0;
        const int function = function_keys::FunctionOfCode(keys_[k]);
        // A code naming no function leaves unlisted_ at 0, so StoreChoices writes 0 unless a
        // function is chosen.
        if (function < 0) continue;
        int position = -1;
        for (int n = 0; n < function_keys::kFunctionCount; ++n)
            if (ListToMenuIndex[n] == function) position = n;
        // The function is not offered now: the key's code is kept for StoreChoices.
        if (position < 0) {
            unlisted_[k] = keys_[k];
            continue;
        }
        // All lists hold the same items, so this finds the item that carries the position.
        for (int i = 0; i < combo->count(); ++i)
            if (PositionOfItem(combo->itemText(i)) == position) combo->setCurrentIndex(i);
    }
}

void TPrgTecla::StoreChoices() {
    for (int k = 0; k < function_keys::kKeyCount; ++k) {
        const int n = PositionOfItem(combos_[k]->currentText());
        // A chosen item stores its function plus one; an empty list stores the kept unlisted code,
        // 0 for a key that had none.
        keys_[k] = n >= 0 && ListToMenuIndex[n] >= 0 ? ListToMenuIndex[n] + 1 : unlisted_[k];
    }
}

void TPrgTecla::Button1Click() {
    // Keys are visited from F1 up, and each one clears its choice from every other key, so the
    // lowest key keeps it. Example: with F2 and F5 both on item 4, F5 is emptied while k is 1, and
    // its kept code is zeroed too.
    for (int k = 0; k < function_keys::kKeyCount; ++k) {
        const int chosen = combos_[k]->currentIndex();
        if (chosen < 0) continue;
        for (int other = 0; other < function_keys::kKeyCount; ++other) {
            if (other == k || combos_[other]->currentIndex() != chosen) continue;
            combos_[other]->setCurrentIndex(-1);
            unlisted_[other] = 0;
        }
    }
    StoreChoices();
    accept();
}

void TPrgTecla::StoreDefaults(const KeyCodes& set) {
    // The set replaces the codes at once, before any Ok or Cancel; DefaultsStored reports it to
    // the caller.
    keys_ = set;
    defaultsStored_ = true;
    SelectCurrent();
}

void TPrgTecla::Button3Click() {
    StoreDefaults(function_keys::kFirstDefaultSet);
}

void TPrgTecla::Button4Click() {
    StoreDefaults(function_keys::kSecondDefaultSet);
}

} // namespace rudavi
