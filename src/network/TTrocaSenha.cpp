/*
 * Changes the password of the network database through three masked boxes of at most 12
 * characters: the current password, the new one and its repeat. OK first compares the two new
 * entries, then hands the current and new password to ChangePassword and reports a true or false
 * result in a box before emptying the boxes and closing. A database error is shown and leaves the
 * dialog open with the entries kept, so the user can correct and retry. Cancel empties the boxes
 * and rejects.
 */
#include "network/TTrocaSenha.h"

#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "network/NetworkDatabase.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {
constexpr int kFieldLength = 12;

// Shared setup of the three boxes: the 12-character limit and masked echo.
QLineEdit* PasswordBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(kFieldLength);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

TTrocaSenha::TTrocaSenha(const LangText& lang, Prompts& prompts, NetworkDatabase& database, QWidget* parent)
    : QDialog(parent), lang_(lang), prompts_(prompts), database_(database) {
    setObjectName(QStringLiteral("TrocaSenha"));
    GBsenha = new QGroupBox(this);
    Label1 = new QLabel(GBsenha);
    EBsenha = PasswordBox(GBsenha);
    Label2 = new QLabel(GBsenha);
    Edit1 = PasswordBox(GBsenha);
    Label3 = new QLabel(GBsenha);
    Edit2 = PasswordBox(GBsenha);
    Button2 = new QPushButton(this);
    Button2->setDefault(true);
    Button3 = new QPushButton(this);

    auto* form = new QFormLayout(GBsenha);
    form->addRow(Label1, EBsenha);
    form->addRow(Label2, Edit1);
    form->addRow(Label3, Edit2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GBsenha);
    main->addLayout(ButtonRow({Button2, Button3}));

    connect(Button2, &QPushButton::clicked, this, &TTrocaSenha::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TTrocaSenha::Button3Click);
    FormShow();
}

TTrocaSenha::~TTrocaSenha() = default;

void TTrocaSenha::FormShow() {
    setWindowTitle(lang_.GetLangText(0, LangSection::TrSenha));
    Label1->setText(lang_.GetLangText(1, LangSection::TrSenha));
    Label2->setText(lang_.GetLangText(2, LangSection::TrSenha));
    Label3->setText(lang_.GetLangText(3, LangSection::TrSenha));
    Button2->setText(lang_.GetLangText(1, LangSection::GMss));
    Button3->setText(lang_.GetLangText(2, LangSection::GMss));
}

void TTrocaSenha::ClearFields() {
    EBsenha->clear();
    Edit1->clear();
    Edit2->clear();
}

void TTrocaSenha::Button2Click() {
    // On a mismatch nothing reaches the database; the box is shown and the entries stay for
    // correction.
    if (Edit2->text() != Edit1->text()) {
        prompts_.Error(lang_.GetLangText(4, LangSection::TrSenha), kProgramCaption);
        return;
    }
    bool changed = false;
    try {
        changed = database_.ChangePassword(EBsenha->text(), Edit1->text());
    } catch (const EDatabaseError& error) {
        prompts_.Error(error.Message(), kProgramCaption);
        return;
    }
    // A false result is reported as an error, yet the dialog still closes below like a success.
    if (changed)
        prompts_.Information(lang_.GetLangText(5, LangSection::TrSenha), kProgramCaption);
    else
        prompts_.Error(lang_.GetLangText(6, LangSection::TrSenha), kProgramCaption);
    // Emptied before closing so no password stays in the widgets.
    ClearFields();
    accept();
}

void TTrocaSenha::Button3Click() {
    ClearFields();
    reject();
}

} // namespace rudavi
