/*
 * Takes an external number for the own extension's follow-me. On Ok it gets the password from the
 * host and then sends the facility with "1", the password and the number. It sets the follow-me
 * reply tag after sending, and it closes with accept whether or not a password came back.
 */
#include "console/TSigameExt.h"

#include "console/FacilityCodes.h"
#include "console/FacilityDialogHost.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

// lang-texts: Facilidades 54

namespace rudavi {

namespace {
// The tag under which the exchange's answer is handed to the facility replies.
constexpr uint32_t kFollowMeReplyTag = 2;
} // namespace

TSigameExt::TSigameExt(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent) {
    setObjectName(QStringLiteral("SigameExt"));
    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(20);
    // textEdited fires only on the operator's edits, not on the clear() of FormShow.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { FilterEdit(Edit1, QStringLiteral("*#"), false); });
    Body()->addWidget(Label1);
    Body()->addWidget(Edit1);
}

void TSigameExt::FormShow() {
    setWindowTitle(Text(54, LangSection::Facilidades));
    Label1->setText(Text(54, LangSection::Facilidades));
    SetButtonCaptions();
    // Emptied at each showing, so an earlier number is not offered again.
    Edit1->clear();
    adjustSize();
    Edit1->setFocus();
}

void TSigameExt::Button2Click() {
    if (const std::optional<QString> password = host_.AskPasswordEntry()) {
        // For example, password "123" and number "0211" give the text "11230211".
        SendFacility(kFacilityFollowMe, QLatin1Char('1') + *password + Edit1->text());
        SetReplyTag(kFollowMeReplyTag);
    }
    // Reached also when no password was given, and then nothing has been sent.
    accept();
}

} // namespace rudavi
