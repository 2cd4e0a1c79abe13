// TSenhaNetDB: the login window of the network database: the user (kept and shown; only the password
// is checked) and the password, both at most 12 characters, the password masked. Made and shown
// modally by the main window when the network database must be opened with a login; the caller takes
// the typed values and the dialog is freed at once. User-interface thread.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class LangText;

class TSenhaNetDB : public QDialog {
    Q_OBJECT
public:
    // `user`: the user of the last login ("Admin" is proposed when it is empty).
    TSenhaNetDB(const LangText& lang, const QString& user, QWidget* parent = nullptr);
    ~TSenhaNetDB() override;

    void FormCreate(const QString& user);
    // OK: the typed values are taken (User, Password) and the dialog closes with OK.
    void Button2Click();
    // Cancel: both boxes are emptied and the dialog closes with Cancel.
    void Button3Click();

    QString User() const;
    QString Password() const;

    QGroupBox* GBsenha;
    QLabel* Label1;
    QLineEdit* EBUsuario;
    QLabel* Label2;
    QLineEdit* EBSenha;
    QLabel* Image1;
    QPushButton* Button2;
    QPushButton* Button3;

private:
    const LangText& lang_;
};

} // namespace rudavi
