// TTrocaSenha: the password change of the network database, opened from the station table window on
// the exclusive connection: the current password, the new one and the new one again, each at most 12
// characters and masked. A change revokes every remembered login and renews this station's. Made,
// shown modally and freed by the station table window. User-interface thread.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class LangText;
class NetworkDatabase;
class Prompts;

class TTrocaSenha : public QDialog {
    Q_OBJECT
public:
    TTrocaSenha(const LangText& lang, Prompts& prompts, NetworkDatabase& database, QWidget* parent = nullptr);
    ~TTrocaSenha() override;

    void FormShow();
    // OK: the two new passwords must agree; then the change, its outcome in a box, the boxes emptied
    // and the window closed. An error of the database is shown and the window stays open.
    void Button2Click();
    // Cancel: the boxes emptied, the window closed.
    void Button3Click();

    QGroupBox* GBsenha;
    QLabel* Label1;
    QLineEdit* EBsenha;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QPushButton* Button3;

private:
    void ClearFields();

    const LangText& lang_;
    Prompts& prompts_;
    NetworkDatabase& database_;
};

} // namespace rudavi
