#include "editors/TAcessoDedicado.h"

#include "editors/CarrierRouting.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace rudavi {

namespace {

constexpr int kAccessDigits = 12;
constexpr int kPauseLength = 2;

} // namespace

TAcessoDedicado::TAcessoDedicado(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    for (auto& label : labels_) label = new QLabel(this);
    // Twelve digits are typed at most; the fields have no length of their own, so that a stored number
    // whose nibbles read as more characters (11..15 read as two) shows whole rather than cut.
    edit1_ = new QLineEdit(this);
    edit2_ = new QLineEdit(this);
    for (QLineEdit* edit : {edit1_, edit2_})
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            if (text.size() > kAccessDigits) edit->setText(text.left(kAccessDigits));
        });
    // The password is never shown in the clear.
    edit2_->setEchoMode(QLineEdit::Password);
    for (auto& pause : pauses_) {
        pause = new QComboBox(this);
        pause->setEditable(true);
        pause->setInsertPolicy(QComboBox::NoInsert);
        for (int p = 0; p <= 15; ++p) pause->addItem(QString::number(p));
        pause->lineEdit()->setMaxLength(kPauseLength);
        pause->setEditText(QStringLiteral("15"));
        connect(pause, &QComboBox::editTextChanged, this,
                [this, pause] { FilterEdit(pause->lineEdit(), false); });
    }
    connect(edit1_, &QLineEdit::textChanged, this, [this] { FilterEdit(edit1_, false); });
    connect(edit2_, &QLineEdit::textChanged, this, [this] { FilterEdit(edit2_, true); });

    // One row from left to right: number, pause 1, password, pause 2.
    auto* row = new QGridLayout;
    QWidget* fields[4] = {edit1_, pauses_[0], edit2_, pauses_[1]};
    for (int k = 0; k < 4; ++k) {
        row->addWidget(labels_[k], 0, k);
        row->addWidget(fields[k], 1, k);
    }
    row->setColumnStretch(0, 3);
    row->setColumnStretch(2, 3);
    edit1_->setMinimumWidth(edit1_->fontMetrics().horizontalAdvance(u'0') * (kAccessDigits + 2));
    edit2_->setMinimumWidth(edit1_->minimumWidth());

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TAcessoDedicado::Button1Click);
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    auto* buttons = ButtonRow({button1_, button2_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The captions are set before the first show so that the layout sizes the dialog for them.
    SetCaptions();
}

void TAcessoDedicado::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgOrAd 0..3, GMss 1, 2
void TAcessoDedicado::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOrAd); };
    setWindowTitle(t(0));
    labels_[0]->setText(t(1));
    labels_[1]->setText(t(2) + QStringLiteral(" 1"));
    labels_[2]->setText(t(3));
    labels_[3]->setText(t(2) + QStringLiteral(" 2"));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
}

void TAcessoDedicado::FormShow() {
    SetCaptions();
    const DedicatedAccessForm form = dedicated_access::Load(context_.Config());
    edit1_->setText(form.number);
    edit2_->setText(form.password);
    pauses_[0]->setEditText(form.pauses[0]);
    pauses_[1]->setEditText(form.pauses[1]);
    loaded_ = {edit1_->text(), edit2_->text(), {pauses_[0]->currentText(), pauses_[1]->currentText()}};
    edit1_->setFocus();
}

// Drops what the field does not take, keeping the caret where the installer was typing.
void TAcessoDedicado::FilterEdit(QLineEdit* edit, bool allowStarHash) {
    const QString text = edit->text();
    const QString clean = dedicated_access::FilterAccessDigits(text, allowStarHash);
    if (clean == text) return;
    const int caret = edit->cursorPosition() - static_cast<int>(text.size() - clean.size());
    QSignalBlocker block(edit);
    edit->setText(clean);
    edit->setCursorPosition(std::max(0, caret));
}

void TAcessoDedicado::Button1Click() {
    const DedicatedAccessForm form{
        edit1_->text(), edit2_->text(), {pauses_[0]->currentText(), pauses_[1]->currentText()}};
    const int refused = dedicated_access::Apply(context_, form, loaded_);
    if (refused >= 0) {
        pauses_[refused]->setFocus();
        return;
    }
    done(1);
}

} // namespace rudavi
