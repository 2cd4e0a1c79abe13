// TTransf: the quick transfer of the operator's current call to an extension or a hunt group picked
// from a list (or typed, at most 3 characters). Ok dials the target with the end mark through the
// exchange (command 35, first digit renumbered); hunt group g is dialled as 730 + g. A group that is
// not a number of the image's groups is refused with a box and nothing is sent.
//
// Made by the window factory for one press of the transfer key and shown modally. User-interface
// thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace rudavi {

class Prompts;
class TransferHost;

class TTransf : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    // Hunt group g answers on the number 730 + g.
    static constexpr int kHuntGroupBase = 730;

    TTransf(TransferHost& host, Texts texts, Prompts& prompts, QWidget* parent = nullptr);
    ~TTransf() override;

    // Showing: the captions; the extension list is offered.
    void FormShow();
    // The extension list: every slot with a number code but the operator's own.
    void RadioButton1Click();
    // The hunt-group list: 0 .. the image's group count - 1.
    void RadioButton2Click();
    // Ok: the target dialled with the end mark, and the dialog closes; a bad group is refused.
    void Button2Click();

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QComboBox* ComboBox1;
    QPushButton* Button2;
    QPushButton* Button3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TransferHost& host_;
    Texts texts_;
    Prompts& prompts_;
};

} // namespace rudavi
