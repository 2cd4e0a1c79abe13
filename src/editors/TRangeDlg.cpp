/*
 * A dialog that shows a grid of checkable buttons for choosing a range of entries. All selection
 * state lives in the RangeSelection member: each press, click or command button goes to it first,
 * and SyncButtons then copies every button's caption, visibility, enabled and down state back onto
 * the grid. SetupRangeMode picks the mode, shows the renumbering button when the selection offers
 * it and sizes the window to the mode's rows and columns. The dialog finishes with the selection's
 * Ok() result, or RangeSelection::kCancel.
 */
#include "editors/TRangeDlg.h"

#include "editors/TTrocaLog.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace rudavi {

namespace {
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 22;
constexpr int kOkHeight = 25;
} // namespace

void RangeButton::mousePressEvent(QMouseEvent* event) {
    // The shift state is sent before the base handler runs, so the selection sees the press before
    // the click reaches GridClicked.
    emit pressedWith(event->modifiers().testFlag(Qt::ShiftModifier));
    QToolButton::mousePressEvent(event);
}

TRangeDlg::TRangeDlg(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    bevel1_ = new QFrame(this);
    bevel1_->setFrameShape(QFrame::StyledPanel);
    // A selected button is drawn in the selection colour: sunk alone it reads as barely darker than
    // its neighbours once the whole grid is selected.
    setStyleSheet(QStringLiteral("rudavi--RangeButton:checked { background-color: palette(highlight); "
                                 "color: palette(highlighted-text); border: 1px solid palette(dark); "
                                 "border-radius: 2px; }"));
    // Button 0 sits alone at the top right. The rest run 20 to a row at a 29 px horizontal and 23
    // px vertical pitch: for example, i = 21 gives r = 1, c = 0, at (5, 51).
    for (int i = 0; i < RangeSelection::kButtons; ++i) {
        auto* b = new RangeButton(this);
        b->setCheckable(true);
        b->setFixedSize(kButtonWidth, kButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);
        if (i == 0) {
            b->move(556, 5);
        } else {
            const int r = (i - 1) / 20;
            const int c = (i - 1) % 20;
            b->move(5 + 29 * c, 28 + 23 * r);
        }
        connect(b, &RangeButton::pressedWith, this, [this](bool shift) { range_.MouseDown(shift); });
        connect(b, &QToolButton::clicked, this, [this, i](bool checked) { GridClicked(i, checked); });
        buttons_[i] = b;
    }
    button1_ = new QPushButton(this);
    button1_->setDefault(true);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    button4_ = new QPushButton(this);
    connect(button1_, &QPushButton::clicked, this, &TRangeDlg::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TRangeDlg::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TRangeDlg::Button3Click);
    connect(button4_, &QPushButton::clicked, this, &TRangeDlg::Button4Click);
    button3_->hide();
    SyncButtons();
}

void TRangeDlg::SetupRangeMode(int mode) {
    range_.Setup(mode, context_.Config());
    button3_->setVisible(range_.OffersRenumbering());
    SyncButtons();
    ApplyWindowSize();
}

void TRangeDlg::RefreshExtensionButtons() {
    range_.RefreshExtensionButtons(context_.Config());
    SyncButtons();
}

void TRangeDlg::showEvent(QShowEvent* event) {
    setWindowTitle(context_.GetLangText(1, LangSection::Range));
    button3_->setText(context_.GetLangText(0, LangSection::Range));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    button4_->setText(context_.GetLangText(62, LangSection::GMss));
    range_.Show();
    SyncButtons();
    QDialog::showEvent(event);
}

void TRangeDlg::GridClicked(int i, bool checked) {
    // The button's new checked state is stored before Click, so Click works on it.
    range_.SetDown(i, checked);
    range_.Click(i);
    SyncButtons();
}

void TRangeDlg::Button1Click() {
    // The selection's Ok() value becomes the dialog's result code.
    done(range_.Ok());
}

void TRangeDlg::Button2Click() {
    range_.Cancel();
    SyncButtons();
    done(RangeSelection::kCancel);
}

void TRangeDlg::Button3Click() {
    {
        // The renumbering dialog is destroyed at the end of this block, before the buttons are
        // refreshed.
        TTrocaLog renumber(this, context_);
        context_.RunModal(renumber);
    }
    // The buttons follow the numbers whatever the renumbering dialog returned.
    RefreshExtensionButtons();
}

void TRangeDlg::Button4Click() {
    range_.SelectAll();
    SyncButtons();
}

void TRangeDlg::SyncButtons() {
    for (int i = 0; i < RangeSelection::kButtons; ++i) {
        const RangeSelection::Button& state = range_.ButtonAt(i);
        RangeButton* b = buttons_[i];
        // The blocker keeps the programmatic updates below from sending signals back into the
        // selection.
        const QSignalBlocker block(b);
        b->setText(state.caption);
        b->setVisible(state.visible);
        b->setEnabled(state.enabled);
        b->setAutoRaise(!state.enabled); // a disabled button is drawn flat
        b->setChecked(state.down);
    }
}

void TRangeDlg::ApplyWindowSize() {
    // For example, 20 columns and 4 rows give a width of 30 * 20 = 600 and a height of 26 * 4 + 33
    // = 137. The minimum of 1 keeps an empty mode from giving a zero size.
    const int k = range_.Columns();
    const int r = range_.Rows();
    const int width = (kButtonWidth + 2) * k;
    const int height = (kButtonHeight + 4) * r + kOkHeight + 8;
    setFixedSize(std::max(width, 1), std::max(height, 1));
    // Button4, Button2 and Button1 at the bottom right, Button3 at the bottom left.
    const int y = height - kOkHeight - 4;
    const int w = 75;
    button1_->setGeometry(width - w - 4, y, w, kOkHeight);
    button2_->setGeometry(width - 2 * (w + 4), y, w, kOkHeight);
    button4_->setGeometry(width - 3 * (w + 4), y, w, kOkHeight);
    button3_->setGeometry(4, y, 2 * w, kOkHeight);
    // The bevel fills the area above the command buttons and is lowered behind the grid.
    bevel1_->setGeometry(0, 0, width, y - 2);
    bevel1_->lower();
}

} // namespace rudavi
