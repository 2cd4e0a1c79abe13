// TOpcoes: the general options window of the exchange - four tabs over the configuration image in
// memory ("Fax Modem", "Relé e Caixa Postal", "Bilhetagem", "Diversos"), each loaded from the image
// whenever it becomes active, so that edits left on a tab do not survive leaving it. Ok and Aplica
// save the active tab only. The checks and writes are GeneralOptions; this class keeps the controls,
// their filters and the first-digit and DISA edits' rules.
//
// The main window makes it once at start-up and shows it modally from its menu for the whole run;
// each showing starts on "Fax Modem" with fresh values and reads the station's own extension number
// from the settings file again. The relay and mailbox tab is not offered on model 72 (no relay, no
// voice mail).
#pragma once

#include "editors/EditorContext.h"
#include "editors/GeneralOptions.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace rudavi {

class TOpcoes : public QDialog {
    Q_OBJECT
public:
    enum Page { FaxModem, RelayMailbox, Billing, Misc };

    TOpcoes(QWidget* owner, EditorContext& context);
    ~TOpcoes() override;

    // The station's own extension number read at the last showing, in the number plan's digits.
    const QString& SettingsIdText() const { return settingsIdText_; }
    bool Updating() const { return updating_ != 0; }
    // The active tab saved, as Aplica does.
    bool SaveActivePage();

    // The controls, for the tests.
    QTabWidget* Pages() const { return pageControl1_; }
    QRadioButton* ModemDisabled() const { return rbDes_; }
    QLineEdit* ModemTime() const { return ebHora_; }
    QRadioButton* FaxByTrunk() const { return rbTronco_; }
    QComboBox* FaxTrunk() const { return cbTronco_; }
    QRadioButton* FaxToExtension() const { return rbRamal_; }
    QComboBox* FaxExtension() const { return cbRamal_; }
    QRadioButton* Relay(RelayChoice choice) const { return rbRele_[static_cast<int>(choice)]; }
    QRadioButton* RelayToExtension() const { return rbRamRele_; }
    QRadioButton* RelayToHuntGroup() const { return rbGrpRele_; }
    QComboBox* RelayTarget() const { return cbRamRele_; }
    QRadioButton* MailboxLayout(int i) const { return rbLayout_[i]; }
    // 1 tariff program / printer, 2 modem, 0 this program.
    QRadioButton* SerialOutput(int value) const;
    QRadioButton* NoCollisionProtection() const { return rbSemProt_; }
    QRadioButton* CollisionProtection() const { return rbComProt_; }
    QRadioButton* DefaultMessages() const { return rbGrava_; }
    QRadioButton* FullLock() const { return rbLig1_; }
    QRadioButton* IncomingBilling() const { return rbBilhet2_; }
    QCheckBox* DacOutput() const { return cbDac_; }
    QCheckBox* LogOutput() const { return cbLog_; }
    // Rows 0..9 stand for the digits 1..9, 0.
    QLineEdit* FirstDigit(int row) const { return eb_[row]; }
    QLineEdit* DisaExtension(int row) const { return ebRam_[row]; }
    QLineEdit* DisaGroup(int row) const { return ebGrp_[row]; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* ApplyButton() const { return button3_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFaxModemPage();
    void BuildRelayMailboxPage();
    void BuildBillingPage();
    void BuildMiscPage();

    void FormShow();
    void SetCaptions();
    void PageControl1Change(int index);
    void Button1Click();
    void Button3Click();
    void Focus(const OptionsResult& result);

    void LoadFaxModemPage();
    bool SaveFaxModemPage();
    void RBtroncoClick();
    void RBfeixeClick();
    void RBramalClick();
    void RBgrupoClick();

    void LoadRelayMailboxPage();
    bool SaveRelayMailboxPage();
    void RBrele1Click();
    void RBrele2Click();
    void RBramreleClick();
    void RBgrpreleClick();

    void LoadBillingPage();
    bool SaveBillingPage();

    void LoadMiscPage();
    bool SaveMiscPage();
    void CbLogClick();
    void FirstDigitKeyPressed(int row, QChar key);
    void DisaEditChanged(int index);

    EditorContext& context_;
    // The image of the current showing: the tabs are loaded from it and saved only over it.
    std::optional<OpenedImage> opened_;
    uint8_t updating_ = 0;
    QString settingsIdText_;

    QTabWidget* pageControl1_;
    QWidget* tsFax_;
    QWidget* tsRele_;
    QWidget* tsBilhet_;
    QWidget* tsDiv_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;

    // "Fax Modem"
    QGroupBox* gbModem_;
    QRadioButton* rbHab_;
    QRadioButton* rbDes_;
    QGroupBox* gbId_;
    QComboBox* cbId_;
    QGroupBox* gbHora_;
    QLineEdit* ebHora_;
    QGroupBox* gbTele_;
    QLineEdit* ebTele_;
    QGroupBox* gbFax_;
    QGroupBox* gbTronco_;
    QRadioButton* rbTronco_;
    QRadioButton* rbFeixe_;
    QComboBox* cbTronco_;
    QGroupBox* gbRamal_;
    QRadioButton* rbRamal_;
    QRadioButton* rbGrupo_;
    QComboBox* cbRamal_;

    // "Relé e Caixa Postal"
    QGroupBox* gbRele_;
    std::array<QRadioButton*, 7> rbRele_{};
    QGroupBox* gbRamRele_;
    QRadioButton* rbRamRele_;
    QRadioButton* rbGrpRele_;
    QComboBox* cbRamRele_;
    QGroupBox* gbCxp_;
    std::array<QRadioButton*, 4> rbLayout_{};

    // "Bilhetagem"
    QGroupBox* gbBilhet_;
    QRadioButton* rbBilhet1_;
    QRadioButton* rbBilhet2_;
    QGroupBox* gbLig_;
    QRadioButton* rbLig1_;
    QRadioButton* rbLig2_;
    QGroupBox* gbSerial_;
    std::array<QRadioButton*, 3> rbSerial_{};

    // "Diversos"
    QGroupBox* gbColi_;
    QRadioButton* rbSemProt_;
    QRadioButton* rbComProt_;
    QGroupBox* gbMens_;
    QRadioButton* rbGrava_;
    QRadioButton* rbNGrava_;
    QGroupBox* gbTempo_;
    QComboBox* cbTempo_;
    QGroupBox* gbOpc_;
    QCheckBox* cbDac_;
    QCheckBox* cbLog_;
    QGroupBox* gbPrim_;
    std::array<QLineEdit*, 10> eb_{};
    QGroupBox* gbDisa_;
    QLabel* lRam_;
    QLabel* lGrp_;
    std::array<QLineEdit*, 10> ebRam_{};
    std::array<QLineEdit*, 10> ebGrp_{};
};

} // namespace rudavi
