// TModificaAgenda: the phone book's entry editor - a name and, for an external entry, the number as
// dialled (digits, "*" and "#"), or for an internal entry an extension number chosen from the number
// plan (the operator's number 9 and 200..399, as renumbered). Ok checks that both are given and, on
// line, that the exchange has that extension; the name is stored with its first character upper case.
//
// Made by the phone book window for one insert or edit and deleted after it. User-interface thread.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class AgendaHost;

class TModificaAgenda : public QDialog {
public:
    explicit TModificaAgenda(AgendaHost& host, QWidget* parent = nullptr);

    // Set by the caller before the editor shows.
    uint8_t IsInternal = 0;
    uint8_t IsEditing = 0;

    // The entry as typed (after Ok: the name with its first character upper case).
    QString Name() const;
    void SetName(const QString& name);
    // The combo box's text for an internal entry, the number field's otherwise.
    QString Number() const;
    void SetNumber(const QString& number);

    // Validates and, when all is well, closes with Ok (the test's and the button's way).
    void Button2Click();

    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QComboBox* ComboBox1() const { return comboBox1_; }
    QPushButton* OkButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FilterEdit2(const QString& text);
    void FilterCombo(const QString& text);

    AgendaHost& host_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QComboBox* comboBox1_;
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* button2_;
    QPushButton* button3_;
};

} // namespace rudavi
