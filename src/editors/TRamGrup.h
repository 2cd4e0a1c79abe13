// TRamGrup: the extensions-and-groups window of the configuration editors. Its extension page shows
// the record of the number chosen in the selector and writes the options the installer touched, into
// that record or, in range mode, into every number chosen in the multi-selection dialog; the record
// logic is ExtensionRecord. Modal, made and deleted by the main window's command. It changes only the
// image in memory.
#pragma once

#include "editors/EditSession.h"
#include "editors/EditorContext.h"
#include "editors/ExtensionRecord.h"
#include "editors/GroupAgenda.h"
#include "editors/GroupRecord.h"
#include "editors/OutgoingGroupRecord.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace rudavi {

class TRangeDlg;

class TRamGrup : public QDialog {
    Q_OBJECT
public:
    // The pages, in their order.
    static constexpr int kExtensionPage = 0;
    static constexpr int kGroupPage = 1;
    static constexpr int kOutgoingPage = 2;

    TRamGrup(QWidget* owner, EditorContext& context);
    ~TRamGrup() override;

    // Loads the record of the number in the selector into the page.
    void ShowExtension();
    // Checks and writes the page; false when a check refused it (its box has been shown).
    bool ApplyExtensionPage();

    // The controls, for the tests.
    QComboBox* NumberBox() const { return cbRamMin_; }
    QComboBox* PositionBox() const { return cbFisico_; }
    QComboBox* GroupBox() const { return cbGrupo_; }
    QComboBox* OutGroupBox() const { return cbGrupoDiu_; }
    // The button of `option` that stands for stored value `value` (null when there is none).
    QRadioButton* OptionButton(int option, int value) const;
    QCheckBox* CategoryBox(int g, int c) const { return grid_[g][c]; }
    QCheckBox* GridOffBox() const { return checkBox1_; }
    QLabel* RowLabel(int c) const { return rowLabels_[c]; }
    // The category grid shown: the night's (else the day's).
    QRadioButton* NightButton() const { return rbNoturno_; }
    QToolButton* RangeButton() const { return sbRamRange_; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* ApplyButton() const { return button3_; }
    QTabWidget* Pages() const { return pageControl1_; }
    const EditSession& Session() const { return session_; }

    // The hunt-group page: loads the group of the selector; checks and writes the page.
    void ShowGroup();
    bool SaveGroupPage();
    // The outgoing-group page.
    void ShowOutgoingGroup();
    bool SaveOutgoingPage();

    // The controls of the group pages, for the tests.
    QComboBox* GroupSelector() const { return cbGrpMin_; }
    QToolButton* GroupRangeButton() const { return sbGrpRange_; }
    QRadioButton* PabxButton() const { return rbPabx_; }
    QRadioButton* DacButton() const { return rbDac_; }
    QPushButton* SupervisorButton() const { return bSupervisor_; }
    QRadioButton* ModeButton(int mode) const { return mode ? rbMaior_ : rbMenor_; }
    QRadioButton* TransferButton(int value) const { return transferChoices_[value].first; }
    QRadioButton* PickupButton(int value) const { return value ? rbGrupo_ : rbNormal_; }
    QComboBox* OverflowBox() const { return cbTransb_; }
    QTabWidget* AgendaPages() const { return pageControl2_; }
    QListWidget* AgendaNumberList() const { return lbAgenda_; }
    QLineEdit* AgendaEdit() const { return ebAgenda_; }
    QPushButton* AgendaInsertButton() const { return bbAgIns_; }
    QPushButton* AgendaRemoveButton() const { return bbAgRem_; }
    QListWidget* AddressList() const { return listBox1_; }
    QLineEdit* AddressEdit() const { return maskEdit1_; }
    QPushButton* AddressInsertButton() const { return bitBtn1_; }
    QComboBox* OutgoingSelector() const { return cbGrpDiuMin_; }
    QLineEdit* PrefixEdit() const { return ebDiu_; }
    QRadioButton* RejectButton() const { return rbRejeita_; }
    QRadioButton* AcceptButton() const { return rbAceita_; }
    QPushButton* PrefixInsertButton() const { return bbDiuIns_; }
    QPushButton* PrefixRemoveButton() const { return bbDiuRem_; }
    QListWidget* PrefixList() const { return lbDiu_; }
    QComboBox* TimeLimitBox() const { return cbGrTempo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OptionButtons {
        int option;
        uint8_t ExtensionPage::*field;
        QGroupBox* box;
        std::vector<std::pair<QRadioButton*, uint8_t>> buttons;
    };

    QWidget* BuildExtensionPage();
    void AddOption(QWidget* parent, int option, uint8_t ExtensionPage::*field, int caption,
                   std::vector<std::pair<int, uint8_t>> buttons, const char* name);
    void SetCaptions();
    void FillLists();
    void ShowOptionButtons(const OptionButtons& option);
    void ShowGrid();
    void SetTrunkGroupCategory(int g, int c);
    void CheckBox1Click();
    void PeriodClick(bool night);
    void RangeClick(bool down);
    void BlankExtensionPage();
    void EndRange(EditSession::End why);
    void SetSelectorsEnabled(int page, bool enabled);
    QComboBox* Selector(int page) const;
    QToolButton* RangeToggleOf(int page) const;
    void ShowPage(int page);
    void PageChange(int page);
    // The group pages (TRamGrupGroups.cpp).
    QWidget* BuildGroupPage();
    QWidget* BuildOutgoingPage();
    void SetGroupCaptions();
    void FillGroupLists();
    void ShowDacControls();
    void ShowAgendaLists();
    void SupervisorClick();
    void AgendaInsertClick(bool address);
    void AgendaRemoveClick(bool address);
    void BlankGroupPage();
    void PrefixInsertClick();
    void PrefixRemoveClick();
    void BlankOutgoingPage();
    void ShowRefusal(const ExtensionRefusal& refusal);
    bool ApplyActivePage();
    void OkClick();
    void ApplyClick();
    QString Text(int key) const;

    EditorContext& context_;
    OpenedImage opened_;
    EditSession session_{kExtensionOptionCount};
    ExtensionPage page_;
    bool gridGuard_ = false;
    bool loading_ = false;
    std::unique_ptr<TRangeDlg> range_;

    QTabWidget* pageControl1_;
    QComboBox* cbRamMin_;
    QComboBox* cbFisico_;
    QComboBox* cbGrupo_;
    QComboBox* cbGrupoDiu_;
    QToolButton* sbRamRange_;
    std::vector<OptionButtons> options_;
    std::array<std::array<QCheckBox*, kCategoryRows>, kCategoryColumns> grid_{};
    std::array<QLabel*, kCategoryRows> rowLabels_{};
    QCheckBox* checkBox1_;
    QRadioButton* rbDiurno_;
    QRadioButton* rbNoturno_;
    QGroupBox* gbCatFeixe_;
    QLabel* label19_;
    QLabel* label20_;
    QGroupBox* gbFisico_;
    QGroupBox* gbGrupo_;
    QGroupBox* gbGrupoDiu_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;

    // The hunt-group page and its agenda box.
    using Choices = std::vector<std::pair<QRadioButton*, uint8_t>>;
    GroupPage group_;
    QComboBox* cbGrpMin_;
    QToolButton* sbGrpRange_;
    QGroupBox* groupBox1_;
    QGroupBox* gbPabxDac_;
    QRadioButton* rbPabx_;
    QRadioButton* rbDac_;
    QPushButton* bSupervisor_;
    QGroupBox* gbModo_;
    QRadioButton* rbMenor_;
    QRadioButton* rbMaior_;
    QGroupBox* gbLigTransf_;
    QRadioButton* rbOper_;
    QRadioButton* rbRamal_;
    QRadioButton* rbNret_;
    QGroupBox* gbCaptura_;
    QRadioButton* rbNormal_;
    QRadioButton* rbGrupo_;
    QGroupBox* gbTransb_;
    QComboBox* cbTransb_;
    Choices dacChoices_;
    Choices modeChoices_;
    Choices transferChoices_;
    Choices pickupChoices_;
    QGroupBox* groupBox2_;
    QTabWidget* pageControl2_;
    QListWidget* lbAgenda_;
    QLineEdit* ebAgenda_;
    QPushButton* bbAgIns_;
    QPushButton* bbAgRem_;
    QListWidget* listBox1_;
    QLineEdit* maskEdit1_;
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;

    // The outgoing-group page.
    OutgoingPage outgoing_;
    QComboBox* cbGrpDiuMin_;
    QToolButton* sbGrpDiuRange_;
    QGroupBox* groupBox3_;
    QGroupBox* gbDiu_;
    QLineEdit* ebDiu_;
    QRadioButton* rbRejeita_;
    QRadioButton* rbAceita_;
    QPushButton* bbDiuIns_;
    QPushButton* bbDiuRem_;
    QListWidget* lbDiu_;
    QGroupBox* gbGrTmp_;
    QComboBox* cbGrTempo_;
    QLabel* label21_;
};

} // namespace rudavi
