// TCfg_Ini: the settings dialog. It shows the station's settings (StationSettings, kept by the main
// window) in its controls: exchange model, language, serial port, console-network role and ports,
// call-record options, colours and function keys; OK checks them, writes the settings file and takes
// them over (SettingsAcceptance), Cancel leaves the settings as they were. The model and the language
// act at once when chosen (the model's limits, the texts and the menus). From here the user also
// starts the loop-back test of the serial port, the modem dialogue and the network station table.
//
// One dialog for the whole run, owned by the main window and shown modally from its settings menu
// item, its tool button, and at the first start when "ini/rudavi.ini" does not exist yet. Everything
// it needs of the main window goes through SettingsDialogHost; boxes through Prompts.
// User-interface thread.
#pragma once

#include "config/Prompts.h"
#include "settings/StationSettings.h"
#include "shell/SettingsDialogHost.h"
#include "shell/TSerialComboBox.h"
#include "shell/TTesteLoop.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rudavi {

class TCfg_Ini : public QDialog {
    Q_OBJECT
public:
    // How the dialog's making treats the main window. At start-up the dialog's language, function keys,
    // menu captions and status panels become the window's (UpdateHost). A dialog made later, on its
    // first use, finds the window already set from the same settings and leaves it as it is
    // (KeepHost): the window's captions and panels may since show the link's or the network's state.
    enum class Making { UpdateHost, KeepHost };

    TCfg_Ini(SettingsDialogHost& host, Prompts& prompts, QWidget* parent = nullptr,
             Making making = Making::UpdateHost);
    ~TCfg_Ini() override;

    // ---- replaceable services (tests)
    // The colour picker: the chosen colour, or nothing when cancelled. Default: QColorDialog.
    std::function<std::optional<QColor>(const QColor& start)> PickColour;
    // Where the port list comes from (default: the serial ports present).
    void SetPortLister(std::function<QStringList()> lister);
    // Runs a modal dialog (the modem dialog); default: exec().
    std::function<int(QDialog&)> RunModal;
    // Runs on each new loop-test window before it starts (tests give it their timers).
    std::function<void(TTesteLoop&)> PrepareLoopTest;

    // ---- handlers, as the controls run them
    void FormCreate();
    void FormShow();
    void Button1Click(); // OK
    void Button2Click(); // Cancel
    void FormClose();
    void PabxBoxChange();
    void LangBoxChange();
    void ComboBox1Change();
    void Panel1Click();
    void Edit1Change();
    void ComRedeClick();
    void ClientClick();
    void ServerClick();
    void TarifadorClick();
    void Button3Click(); // function keys
    void Button4Click(); // modem
    void Button5Click(); // loop test
    void Button6Click(); // network station table
    void ApplyLanguage();
    void UpdateMainStatusBar();
    // The dialog's own captions, in the language the host's texts hold now.
    void ApplyCaptions();

    // The settings as the controls show them now (Pabx and Language -1 when nothing is selected).
    StationSettings Entry() const;
    // Shows `settings` in the controls.
    void LoadControls(const StationSettings& settings);

    // The loop-back test window while it is open, else null. The main window gives it the port's
    // received bytes while it exists and is visible.
    TTesteLoop* LoopTestForm() const { return loopTestForm_; }
    bool ColorsChanged() const { return colorsChanged_; }

    // ---- controls, named as in the form
    QPushButton* Button1;
    QPushButton* Button2;
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QComboBox* PabxBox;
    QGroupBox* GroupBox2;
    QLabel* Label3;
    QLabel* Label4;
    QFrame* Bevel1;
    QGroupBox* GroupBox3;
    QLabel* Panel1;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox4;
    QLabel* Label5;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QGroupBox* GroupBox5;
    QPushButton* Button3;
    QGroupBox* GroupBox6;
    QPushButton* Button4;
    QRadioButton* Client;
    QRadioButton* Server;
    QLineEdit* Host;
    QLabel* Label1;
    QLabel* Label7;
    QLineEdit* Port;
    QPushButton* Button5;
    QPushButton* Button6;
    QCheckBox* ComRede;
    QCheckBox* Tarifador;
    QLabel* Label8;
    QLineEdit* PortaTarifador;
    QCheckBox* PopUpCheck;
    QComboBox* LangBox;
    QLabel* Label6;
    TSerialComboBox* SerialComboBox1;
    TSerialComboBox* SerialComboBox2;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    bool OffLine();
    void PaintSample(uint32_t colour);
    void ShowSerialPort(const StationSettings& settings);
    void SetEnabledWithLabel(QWidget* control, QLabel* label, bool enabled);
    void PlaceLabelLeftOf(QLabel* label, QWidget* edit);

    SettingsDialogHost& host_;
    Prompts& prompts_;
    Making making_;
    uint8_t InFormShow = 0;
    bool colorsChanged_ = false;
    // Colours and function keys as edited in this showing; taken over at OK.
    std::array<uint32_t, StationSettings::kColourCount> cores_{};
    std::array<int32_t, StationSettings::kFunctionKeyCount> btts_{};
    QPointer<TTesteLoop> loopTestForm_;
    // The settings as this showing presented them (none before the first showing).
    std::optional<StationSettings> shownEntry_;
};

} // namespace rudavi
