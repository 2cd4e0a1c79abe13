// TEdCConta: the small entry dialog of the account-code register - one code and its name. Its creator
// (TCadCConta) sets `Mode` (0 a new entry, 1 a change, with the name and code put in beforehand), shows it
// modally and reads `Edit1` and `ComboBox1` after Ok. Ok pads the code to three digits and refuses an
// empty name or a code outside 000..249 with the focus on the field at fault. Made for one use.
// User-interface thread.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class AccountCodesHost;

// Keeps only the decimal digits of an editable combo box's text (`KeepComboDigits`): the caret goes back
// where it stood, less the characters taken out before it, or to the end with `caretAtEnd`.
void KeepComboDigits(QComboBox& combo, bool caretAtEnd);

class TEdCConta : public QDialog {
public:
    static constexpr int kNameLength = 25;

    explicit TEdCConta(AccountCodesHost& host, QWidget* parent = nullptr);

    // 0 while a new entry is made, 1 while an existing one is changed.
    int Mode = 0;

    void FormCreate();
    void FormShow();
    void ComboBox1Change();
    void Button1Click();

    // The entry as Ok left it: the name, and the code as three digits.
    QString Name() const;
    QString Code() const;

    QLineEdit* Edit1;     // the name
    QComboBox* ComboBox1; // the code, 000 .. 249
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1; // Ok
    QPushButton* Button2; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    AccountCodesHost& host_;
};

} // namespace rudavi
