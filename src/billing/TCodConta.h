// TCodConta: switches one account code, or a range of codes, on or off in the exchange. The operator
// position dials a feature code for it - "1*" and the codes - sent as command 35 and followed by the
// hook command 34 with the byte 0, both through the facilities window's queue; the facilities window
// reports the exchange's answer (reply tag 2). Only codes of the register (TCadCConta, opened by
// Cadastre) reach the exchange: a choice with a code that is not registered, a range that runs
// backwards or a code above 249 is refused with a box and the focus on Cadastre.
//
// Opened modally by the facilities window's account-code button after the console password, with the
// facilities window as owner; made for one use. While it lives the main database is connected and
// `CContaT` open. User-interface thread.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace rudavi {

class AccountCodesHost;

class TCodConta : public QDialog {
public:
    // The feature code is sent as digits to dial (kCmdDial) with reply tag 2, then the operator's
    // hook (kCmdHook).
    static constexpr uint32_t kResultTag = 2;

    // FormCreate: the database's errors leave the constructor (nothing is left connected).
    explicit TCodConta(AccountCodesHost& host, QWidget* parent = nullptr);
    ~TCodConta() override; // FormDestroy

    void FormShow();
    void RangeClick();
    void MinChange();
    void MaxChange();
    void Button1Click(); // Ok: applies, and closes when it was sent
    void Button2Click(); // Cancel
    void Button3Click(); // Aplica: applies, stays open
    void Button4Click(); // Cadastre: the register

    // Checks the codes against the register and queues the feature code; false (a box said why,
    // nothing queued) when a code cannot be sent.
    bool ApplyAccountCodes();

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1; // switch on
    QRadioButton* RadioButton2; // switch off
    QGroupBox* GroupBox2;
    QToolButton* Range; // down: a range of codes
    QComboBox* Min;
    QLabel* Label1;
    QComboBox* Max;
    QPushButton *Button1, *Button2, *Button3, *Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    // One-code mode: `Max` and `Label1` hidden, `Range` up.
    void LeaveRangeMode();
    static void FillCodes(QComboBox& combo, int first);
    void Refuse();

    AccountCodesHost& host_;
    // The database was connected here (and is disconnected again by FormDestroy).
    bool connectedHere_ = false;
    // Set while the dialog itself writes `Min`, whose change would otherwise leave range mode.
    bool settingMin_ = false;
};

} // namespace rudavi
