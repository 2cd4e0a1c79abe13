/*
 * Supplies the small facility dialogs with a shared frame and shared helpers. The constructor lays
 * out an empty body for the subclass's controls above an Ok/Cancel row. Every showing calls the
 * subclass's FormShow, and Ok calls its Button2Click. A facility command 54 is built as a sub-code
 * byte plus split-packed digits, then either goes straight through the host's current link or
 * waits in the facility queue. The filters keep typed fields to digits and leave the caret in a
 * sensible place.
 */
#include "console/FacilityDialogBase.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/FacilityDialogHost.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// lang-texts: GMss 1, 2

namespace rudavi {

namespace {
QByteArray FacilityData(uint8_t subCode, const QString& digits) {
    return QByteArray(1, static_cast<char>(subCode)) + PabxConfig::PackDigitsSplit(digits);
}
} // namespace

FacilityDialogBase::FacilityDialogBase(FacilityDialogHost& host, Texts texts, Prompts& prompts,
                                       QWidget* parent)
    : QDialog(parent), host_(host), prompts_(prompts), texts_(std::move(texts)) {
    Button2 = new QPushButton(this);
    // As the default button, Ok takes the Enter key. Cancel only rejects and sends nothing.
    Button2->setDefault(true);
    Button3 = new QPushButton(this);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    layout->addLayout(body_);
    buttons_ = rudavi::ButtonRow({Button2, Button3});
    layout->addLayout(buttons_);
}

FacilityDialogBase::~FacilityDialogBase() = default;

void FacilityDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base show, so captions and contents are set again on each showing and not
    // only on the first.
    FormShow();
}

void FacilityDialogBase::SetButtonCaptions() {
    Button2->setText(Text(1, LangSection::GMss));
    Button3->setText(Text(2, LangSection::GMss));
}

void FacilityDialogBase::SendFacility(uint8_t subCode, const QString& digits) {
    // Bypasses the queue's 200 ms pacing; QueueFacility below is the paced route, and there the
    // reply tag is set only once the command is handed to a link.
    SendToPabx(host_.CurrentLink(), kCmdFacility, FacilityData(subCode, digits));
}

void FacilityDialogBase::QueueFacility(uint8_t subCode, const QString& digits, uint32_t tag) {
    host_.Facilities().QueueFacilityCommand(kCmdFacility, FacilityData(subCode, digits), tag);
}

void FacilityDialogBase::SetReplyTag(uint32_t tag) {
    // Without an open link there is nothing to hold the tag, and the call does nothing.
    if (PabxLink* link = host_.CurrentLink()) link->ExpectFacilityReply(tag);
}

void FacilityDialogBase::Refuse(const QString& text, const QString& caption, QWidget* field) {
    prompts_.Error(text, caption);
    field->setFocus();
}

void FacilityDialogBase::FilterEdit(QLineEdit* edit, const QString& extra, bool keepCaret) {
    const QString text = edit->text();
    QString kept;
    int caret = edit->cursorPosition();
    int removedBefore = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c >= u'0' && c <= u'9') || extra.contains(c)) {
            kept += c;
        } else if (i < caret) {
            ++removedBefore;
        }
    }
    // Returning when nothing was removed avoids setText, which would move the caret while the
    // operator types.
    if (kept == text) return;
    // The blocker keeps setText from firing textChanged again into the handler that called this
    // filter.
    const QSignalBlocker blocker(edit);
    edit->setText(kept);
    // With keepCaret, "1a2b3" with the caret at 3 becomes "123": only the 'a' lies before the
    // caret, so the caret goes to 2.
    edit->setCursorPosition(keepCaret ? caret - removedBefore : int(kept.size()));
}

void FacilityDialogBase::KeepDigitsOf(QComboBox* combo, bool keepCaret) {
    // The list's "no target" item is picked, not typed: it stays as it is.
    if (combo->findText(combo->lineEdit()->text(), Qt::MatchExactly) >= 0) return;
    // Blocks the combo's own signals too, because its edit text change would otherwise reach the
    // combo's handlers.
    const QSignalBlocker blocker(combo);
    FilterEdit(combo->lineEdit(), QString(), keepCaret);
}

} // namespace rudavi
