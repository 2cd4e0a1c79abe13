/*
 * Shows the login of the network database: a group box with an icon, a user box and a masked
 * password box of at most 12 characters each, and OK and Cancel. FormCreate sets the captions from
 * the language texts and proposes a user. OK accepts with both boxes as typed; Cancel empties them
 * first, so User and Password read after a cancel return empty strings.
 */
#include "network/TSenhaNetDB.h"

#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "widgets/ButtonRow.h"
#include "widgets/TitleWidth.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rudavi {

namespace {
constexpr int kFieldLength = 12;
}

TSenhaNetDB::TSenhaNetDB(const LangText& lang, const QString& user, QWidget* parent)
    : QDialog(parent), lang_(lang) {
    setObjectName(QStringLiteral("SenhaNetDB"));
    GBsenha = new QGroupBox(this);
    Label1 = new QLabel(GBsenha);
    EBUsuario = new QLineEdit(GBsenha);
    EBUsuario->setMaxLength(kFieldLength);
    Label2 = new QLabel(GBsenha);
    EBSenha = new QLineEdit(GBsenha);
    EBSenha->setMaxLength(kFieldLength);
    EBSenha->setEchoMode(QLineEdit::Password);
    Image1 = new QLabel(GBsenha);
    // A 32 by 32 pixmap of the style's network drive icon.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    Button2 = new QPushButton(this);
    Button2->setDefault(true);
    Button3 = new QPushButton(this);

    auto* grid = new QGridLayout(GBsenha);
    // The icon spans both rows, beside the user and the password.
    grid->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(EBUsuario, 0, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(EBSenha, 1, 2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GBsenha);
    main->addLayout(ButtonRow({Button2, Button3}));

    connect(Button2, &QPushButton::clicked, this, &TSenhaNetDB::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSenhaNetDB::Button3Click);
    FormCreate(user);
}

TSenhaNetDB::~TSenhaNetDB() = default;

void TSenhaNetDB::FormCreate(const QString& user) {
    setWindowTitle(lang_.GetLangText(11, LangSection::Net));
    Label1->setText(lang_.GetLangText(9, LangSection::Net));
    Label2->setText(lang_.GetLangText(10, LangSection::Net));
    Button2->setText(lang_.GetLangText(1, LangSection::GMss));
    Button3->setText(lang_.GetLangText(2, LangSection::GMss));
    // An empty last user is replaced by "Admin"; the password box always starts empty.
    EBUsuario->setText(user.isEmpty() ? QStringLiteral("Admin") : user);
    EBSenha->clear();
    // The two short fields leave the window narrower than its title.
    FitWidthToTitle(*this);
}

void TSenhaNetDB::Button2Click() {
    accept();
}

void TSenhaNetDB::Button3Click() {
    // Emptied before rejecting so a caller that reads the values anyway gets nothing typed.
    EBSenha->clear();
    EBUsuario->clear();
    reject();
}

QString TSenhaNetDB::User() const {
    return EBUsuario->text();
}

QString TSenhaNetDB::Password() const {
    return EBSenha->text();
}

} // namespace rudavi
