// FacilityDialogBase: what the console's small facility dialogs share - the host they send through,
// the language texts, the boxes, the Ok (`Button2`) and Cancel (`Button3`) buttons under the dialog's
// own controls, and the ways a facility command 54 leaves: at once, or through the facility queue. A
// facility command carries a sub-code byte and then the digits packed split (two per byte). Nothing
// here logs a payload: several sub-codes carry the operator's passwords.
//
// Each dialog is made by the window factory for one use and shown modally. User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace rudavi {

class FacilityDialogHost;
class Prompts;

class FacilityDialogBase : public QDialog {
public:
    using Texts = std::function<QString(int number, LangSection section)>;

    FacilityDialogBase(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent);
    ~FacilityDialogBase() override;

    QPushButton* Button2; // Ok
    QPushButton* Button3; // Cancel

protected:
    void showEvent(QShowEvent* event) override;
    // Captions and contents for this showing.
    virtual void FormShow() = 0;
    // Ok.
    virtual void Button2Click() = 0;

    // The dialog's own controls go above the buttons.
    QBoxLayout* Body() const { return body_; }
    QBoxLayout* ButtonRow() const { return buttons_; }
    QString Text(int number, LangSection section) const { return texts_(number, section); }
    // The Ok and Cancel captions (GMss 1 and 2).
    void SetButtonCaptions();

    // Command 54 with `subCode` and `digits` packed split, at once / through the facility queue.
    void SendFacility(uint8_t subCode, const QString& digits);
    void QueueFacility(uint8_t subCode, const QString& digits, uint32_t tag);
    // The facility result the exchange reports next is for this dialog (Facility replies).
    void SetReplyTag(uint32_t tag);
    // An error box (`caption`), the focus on `field`.
    void Refuse(const QString& text, const QString& caption, QWidget* field);

    // Keeps to digits and `extra` as the operator types; the caret goes to the end, or stays where it
    // was (less the characters taken out before it) with `keepCaret`.
    static void FilterEdit(QLineEdit* edit, const QString& extra, bool keepCaret);
    void KeepDigitsOf(QComboBox* combo, bool keepCaret);

    FacilityDialogHost& host_;
    Prompts& prompts_;

private:
    Texts texts_;
    QBoxLayout* body_;
    QBoxLayout* buttons_;
};

} // namespace rudavi
