/*
 * The constructor builds three password rows in a form layout; each showing clears them and caps
 * their length by Mode. Ok checks the lengths and the repeat, builds the facility digits and sends
 * them through the base, then leaves reply tag 3 for the facility reply path to report the result.
 */
#include "console/TEditSenha.h"

#include "config/Prompts.h"
#include "console/FacilityCodes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

// lang-texts: Senha 4, 6, 8..11

namespace rudavi {

namespace {
constexpr uint32_t kPasswordReplyTag = 3;
const QString kCaption = QStringLiteral("Rudavi");
} // namespace

TEditSenha::TEditSenha(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent) {
    setObjectName(QStringLiteral("EditSenha"));
    auto* form = new QFormLayout;
    using Row = std::pair<QLabel**, QLineEdit**>;
    // Pointers to the members let one loop create and store each label and field pair.
    for (auto [label, edit] : {Row{&Label1, &Edit1}, Row{&Label2, &Edit2}, Row{&Label3, &Edit3}}) {
        *label = new QLabel(this);
        *edit = new QLineEdit(this);
        (*edit)->setEchoMode(QLineEdit::Password);
        QLineEdit* field = *edit;
        connect(field, &QLineEdit::textEdited, this, [field] { FilterEdit(field, QString(), false); });
        form->addRow(*label, field);
    }
    Body()->addLayout(form);
}

void TEditSenha::FormShow() {
    setWindowTitle(Text(11, LangSection::Senha));
    Label1->setText(Text(8, LangSection::Senha));
    Label2->setText(Text(9, LangSection::Senha));
    Label3->setText(Text(10, LangSection::Senha));
    SetButtonCaptions();
    for (QLineEdit* edit : {Edit1, Edit2, Edit3}) {
        edit->clear();
        // This only caps the length; Ok enforces the minimum.
        edit->setMaxLength(Mode == 2 ? 3 : 4);
    }
    adjustSize();
    Edit1->setFocus();
}

void TEditSenha::Button2Click() {
    const int length = Mode == 2 ? 3 : 4;
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        if (edit->text().size() < length) {
            Refuse(Text(4, LangSection::Senha), kCaption, edit);
            return;
        }
    // Only the new password and its repeat are compared; the current one is left for the exchange
    // to check.
    if (Edit2->text() != Edit3->text()) {
        Refuse(Text(6, LangSection::Senha), kCaption, Edit3);
        return;
    }
    const QString digits =
        (Mode == 1 ? QStringLiteral("4") : QStringLiteral("2")) + Edit1->text() + Edit2->text();
    SendFacility(Mode == 2 ? kFacilityLockPassword : kFacilityPassword, digits);
    // The facilities window shows tag 3's acceptance with its own password-change text.
    SetReplyTag(kPasswordReplyTag);
    accept();
}

} // namespace rudavi
