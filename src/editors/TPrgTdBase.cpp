/*
 * Two nested dialogs for one base of one E1 interface: TPrgTdBase edits its channel count, public
 * number and area code, and TPrgTdCanais, run from it, ticks single channels. Each is told its
 * interface and base by SetBase before running, reads the configuration at each non-spontaneous
 * show and writes it on Ok, after checking that the image it was opened on is still in memory.
 * Both show one stored channel mask: the count is its number of set bits, and a typed count is
 * stored as that many of the lowest channels.
 */
#include "editors/TPrgTdBase.h"

#include "editors/NumberFieldFilter.h"
#include "widgets/ButtonRow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>

namespace rudavi {

namespace {

// lang-texts: PrgCfgTdBase 0..3, 6, PrgCfgTdCanais 0, Range 4, GMss 1, 2
constexpr int kCaption = 0;
constexpr int kCountBox = 1;
constexpr int kChannelsButton = 2;
constexpr int kPublicNumberBox = 3;
constexpr int kAreaCodeBox = 6;
constexpr int kImageReplaced = 4; // Range

// One bit per channel from bit 0 up; with 30 channels this is 2^30 - 1, bits 30 and 31 clear.
constexpr uint32_t kAllChannels = (1u << TPrgTdCanais::kChannels) - 1;

// Wraps a field, and optionally a widget beside it, in a group box with no title; the title is set
// at show.
QGroupBox* BoxAround(QWidget* parent, QWidget* field, QWidget* beside = nullptr) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(field);
    if (beside) layout->addWidget(beside);
    return box;
}

// True when the image the dialog was opened on is still the one in memory; else the notice, and the
// dialog closes without writing.
bool StillCurrent(QDialog& dialog, EditorContext& context, const OpenedImage& opened, LangSection section) {
    if (opened.StillCurrent()) return true;
    context.EditorPrompts().Error(context.GetLangText(kImageReplaced, LangSection::Range),
                                  context.GetLangText(kCaption, section));
    // Rejecting here closes the dialog, so each caller returns at once without writing.
    dialog.reject();
    return false;
}

} // namespace

TPrgTdBase::TPrgTdBase(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    edit1_ = new QLineEdit(this);
    // Lengths bound the typing: two digits for the count, twelve for the public number, six for
    // the area code.
    edit1_->setMaxLength(2);
    edit2_ = new QLineEdit(this);
    edit2_->setMaxLength(12);
    edit5_ = new QLineEdit(this);
    edit5_->setMaxLength(6);
    new NumberFieldFilter(edit1_, NumberFilter::Digits);
    // The public number takes the dial-digits filter; the count and area code take plain digits.
    new NumberFieldFilter(edit2_, NumberFilter::DialDigits);
    new NumberFieldFilter(edit5_, NumberFilter::Digits);
    // Only the installer's typing marks the count edited; the dialog's own writing of it does not.
    connect(edit1_, &QLineEdit::textEdited, this, [this] { countEdited_ = true; });

    button1_ = new QPushButton(this);
    groupBox1_ = BoxAround(this, edit1_, button1_);
    groupBox2_ = BoxAround(this, edit2_);
    groupBox5_ = BoxAround(this, edit5_);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    button2_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TPrgTdBase::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TPrgTdBase::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TPrgTdBase::reject);

    auto* buttons = ButtonRow({button2_, button3_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox1_);
    layout->addWidget(groupBox2_);
    layout->addWidget(groupBox5_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Must be called before the show, which reads the configuration for this interface and base.
void TPrgTdBase::SetBase(int b, int k) {
    interface_ = b;
    base_ = k;
}

void TPrgTdBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    const auto text = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgTdBase); };
    setWindowTitle(text(kCaption));
    groupBox1_->setTitle(text(kCountBox));
    button1_->setText(text(kChannelsButton));
    groupBox2_->setTitle(text(kPublicNumberBox));
    groupBox5_->setTitle(text(kAreaCodeBox));
    button2_->setText(context_.GetLangText(1, LangSection::GMss));
    button3_->setText(context_.GetLangText(2, LangSection::GMss));
    const PabxConfig& config = context_.Config();
    // The count is shown from the stored mask, not from any earlier typing.
    ShowChannelCount();
    edit2_->setText(config.GetDigitalTrunkPublicNumberText(interface_, base_));
    edit5_->setText(config.GetDigitalTrunkAreaCodeText(interface_, base_));
    button1_->setFocus();
}

void TPrgTdBase::ShowChannelCount() {
    // Bits beyond the channels are masked off before counting; a mask 0b1011, for example, shows
    // 3.
    const uint32_t mask = context_.Config().DigitalChannelMask(interface_, base_) & kAllChannels;
    // The flag is kept across setText, so showing the stored count never changes whether the
    // installer's count is pending.
    const bool edited = countEdited_;
    edit1_->setText(QString::number(std::popcount(mask)));
    countEdited_ = edited;
}

void TPrgTdBase::SetChannelsFromCount() {
    uint32_t mask = 0;
    if (!edit1_->text().isEmpty()) {
        // The field takes two digits, but an interface has 30 channels: a larger count takes them all.
        const int count = std::min(edit1_->text().toInt(), TPrgTdCanais::kChannels);
        // A count of 5 gives kAllChannels >> 25, bits 0..4, channels 1 to 5; an empty field or 0
        // stores an empty mask.
        if (count > 0) mask = kAllChannels >> (TPrgTdCanais::kChannels - count);
    }
    context_.Config().SetDigitalTrunkChannelMask(interface_, base_, mask);
}

void TPrgTdBase::Button1Click() {
    if (!StillCurrent(*this, context_, opened_, LangSection::PrgCfgTdBase)) return;
    // The channel dialog shows the stored mask: an edited count is stored first.
    if (countEdited_) SetChannelsFromCount();
    // Cleared so that a later Ok does not overwrite the channels ticked in the channel dialog with
    // the count.
    countEdited_ = false;
    TPrgTdCanais channels(this, context_);
    channels.SetBase(interface_, base_);
    context_.RunModal(channels);
    // Refreshed from what the channel dialog stored, or from the unchanged mask if it was
    // cancelled.
    ShowChannelCount();
}

void TPrgTdBase::Button2Click() {
    if (!StillCurrent(*this, context_, opened_, LangSection::PrgCfgTdBase)) return;
    // Without typing in the count field, Ok leaves the stored mask as it is, channels ticked one
    // by one included.
    if (countEdited_) SetChannelsFromCount();
    countEdited_ = false;
    // A base always has a public number: none typed is stored as the single digit 0.
    if (edit2_->text().isEmpty()) edit2_->setText(QStringLiteral("0"));
    PabxConfig& config = context_.Config();
    config.SetDigitalTrunkPublicNumber(interface_, base_, edit2_->text());
    config.SetDigitalTrunkAreaCode(interface_, base_, edit5_->text());
    accept();
}

TPrgTdCanais::TPrgTdCanais(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    // Two rows of 15 channels, numbered at both ends of each row.
    auto* grid = new QGridLayout;
    for (int n = 1; n <= kChannels; ++n) {
        boxes_[n - 1] = new QCheckBox(this);
        boxes_[n - 1]->setToolTip(QString::number(n));
        // Channel 15 lands in row 0, column 15, and channel 16 in row 1, column 1; columns 0 and
        // 16 hold the end labels.
        const int row = (n - 1) / 15;
        grid->addWidget(boxes_[n - 1], row, 1 + (n - 1) % 15);
    }
    grid->addWidget(new QLabel(QStringLiteral("1"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("15"), this), 0, 16);
    grid->addWidget(new QLabel(QStringLiteral("16"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("30"), this), 1, 16);

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TPrgTdCanais::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TPrgTdCanais::reject);
    auto* buttons = ButtonRow({button1_, button2_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrgTdCanais::SetBase(int b, int k) {
    interface_ = b;
    base_ = k;
}

void TPrgTdCanais::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    setWindowTitle(context_.GetLangText(kCaption, LangSection::PrgCfgTdCanais));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    const uint32_t mask = context_.Config().DigitalChannelMask(interface_, base_);
    // Bit n-1 ticks channel n; bits above the channels are not shown.
    for (int n = 1; n <= kChannels; ++n) boxes_[n - 1]->setChecked((mask >> (n - 1)) & 1u);
    button1_->setFocus();
}

void TPrgTdCanais::Button1Click() {
    if (!StillCurrent(*this, context_, opened_, LangSection::PrgCfgTdCanais)) return;
    // Bits 30 and 31 name no channel and stay clear.
    uint32_t mask = 0;
    for (int n = 1; n <= kChannels; ++n)
        if (boxes_[n - 1]->isChecked()) mask |= 1u << (n - 1);
    context_.Config().SetDigitalTrunkChannelMask(interface_, base_, mask);
    accept();
}

} // namespace rudavi
