// TModemDlg: the modem settings dialog. It shows and stores section [Modem] of the settings file (the
// initialisation command, pulse or tone, manual or automatic calling, the number, whether the modem
// answers and after how many rings) and its Connect button starts the modem call (ModemConnection).
// Shown modally by the settings dialog's modem button; also made without being shown when the modem
// is armed again after a call. User-interface thread.
#pragma once

#include "config/Prompts.h"
#include "link/ModemConnection.h"
#include "settings/LangText.h"
#include "settings/ModemSettings.h"
#include "settings/ProgramFolder.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rudavi {

class TModemDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNumberLength = 30;
    static constexpr int kRingsLength = 2;

    TModemDlg(const ProgramFolder& folder, const LangText& texts, Prompts& prompts, ModemConnection& modem,
              QWidget* parent = nullptr);

    // Fills the controls from [Modem].
    void LoadModemSettings();
    // Connect (Button1): stores [Modem] from the controls, starts the call and closes the dialog with
    // the confirming result. A file that cannot be written or a port that cannot be opened is
    // reported and the dialog stays open.
    void ConnectModem();
    // The settings as the controls show them.
    ModemSettings Entry() const;

    // The call that [Modem] describes.
    static ModemCall CallFromSettings(const ModemSettings& settings);
    // After a call that connected: the call to arm again when the modem answers calls ([Modem]
    // "Recep" 0), nothing otherwise.
    static std::optional<ModemCall> CallToArmAgain(const ProgramFolder& folder);

    // Typing filters: the number keeps digits, '*', '#' and ','; the rings keep the digits 1 to 9.
    void Edit2Change();
    void Edit3Change();
    // The enabling rules, run when a radio button becomes checked.
    void ApplyRules();

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1; // pulse
    QRadioButton* RadioButton2; // tone
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton3; // manual
    QRadioButton* RadioButton4; // automatic
    QGroupBox* GroupBox4;
    QLineEdit* Edit2;
    QGroupBox* GroupBox5;
    QRadioButton* RadioButton5; // answering enabled
    QRadioButton* RadioButton6; // answering disabled
    QLabel* Label1;
    QLineEdit* Edit3;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptions();

    ProgramFolder folder_;
    const LangText& texts_;
    Prompts& prompts_;
    ModemConnection& modem_;
};

} // namespace rudavi
