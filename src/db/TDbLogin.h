// The database login dialog: the database's name, user name, password and database password.
// "Ok" ends it with the result 1, "Cancel" with 2. Shown by TDbLoginDialogRunner for the database
// component.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class TDbLogin : public QDialog {
    Q_OBJECT
public:
    explicit TDbLogin(QWidget* parent = nullptr);

    QLabel* DatabaseName = nullptr;
    QLineEdit* Username = nullptr;
    QLineEdit* Password = nullptr;
    QLineEdit* DbPassword = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

} // namespace rudavi
