// TTroncoFeixe: the trunks and trunk-groups editor. Two tabs over the configuration image in memory -
// the analogue and E1 trunks, and the trunk groups' answering, hold, direction and line options - each
// editing one record chosen in its selector or, through the multi-selection dialog, a set of records
// at once. Only the options the installer touched since the page was loaded are written, so that in a
// multi-selection an untouched option keeps each record's own value. Ok and Aplica act on the tab
// shown. The checks and writes are TrunkSettings and TrunkGroupSettings; this class keeps the
// controls, the touched flags and the range mode.
#pragma once

#include "editors/EditSession.h"
#include "editors/EditorContext.h"
#include "editors/TrunkGroupSettings.h"
#include "editors/TrunkSettings.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace rudavi {

class TRangeDlg;

class TTroncoFeixe : public QDialog {
    Q_OBJECT
public:
    TTroncoFeixe(QWidget* owner, EditorContext& context);
    ~TTroncoFeixe() override;

    // A destination field of the trunk-group tab with its "Ramal" / "Grupo" pair.
    struct DestinationControls {
        QGroupBox* box = nullptr;
        QRadioButton* ramal = nullptr;
        QRadioButton* grupo = nullptr;
        QComboBox* field = nullptr;
        QButtonGroup* pair = nullptr;
    };

    bool ApplyTrunkSettings();
    bool ApplyTrunkGroupSettings();
    // The number typed in the selector of the tab shown (-1 when it is no number).
    int CurrentObjectNumber() const;
    bool InRangeMode() const { return session_.InRange(); }
    bool Touched(int option) const { return session_.Touched(option); }

    // The controls, for the tests.
    QTabWidget* Pages() const { return pageControl1_; }
    QWidget* TrunkGroupPage() const { return tabSheet2_; }
    QComboBox* TrunkSelector() const { return comboBox8_; }
    QComboBox* TrunkGroupField() const { return comboBox7_; }
    QToolButton* TrunkRangeButton() const { return speedButton1_; }
    // Trunk tab pairs by TrunkEdit option (Group has none).
    QRadioButton* TrunkRadio(int option, int choice) const;
    QComboBox* TrunkGroupSelector() const { return comboBox10_; }
    const DestinationControls& Destination(int d) const { return destinations_[d]; }
    // Trunk-group tab buttons by TrunkGroupEdit option and value (hold and direction by value).
    QRadioButton* TrunkGroupRadio(int option, int choice) const;
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* ApplyButton() const { return button3_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildTrunkPage();
    void BuildTrunkGroupPage();
    QButtonGroup* Pair(QGroupBox* box, int option, QRadioButton*& first, QRadioButton*& second);
    DestinationControls MakeDestination(QWidget* parent, int d);

    void FormShow();
    void SetCaptions();
    void PageChanged(int index);

    // ---- trunk tab
    void TabSheet1Show();
    void LoadTrunkControls();
    void ComboBox8Change();
    void ComboBox7Change();
    void SpeedButton1Click();
    void ShowTrunkRangeSelection();
    void EndTrunkRangeMode(bool deleteDialog);
    TrunkEdit TrunkFields() const;
    std::vector<int> SelectedTrunks() const;

    // ---- trunk-group tab
    void TabSheet2Show();
    void LoadTrunkGroupControls();
    void FillExtensionNumberList(QComboBox* field);
    void FillHuntGroupList(QComboBox* field);
    void DestinationTextChange(int d);
    void RamalClick(int d);
    void GrupoClick(int d);
    void ComboBox10Change();
    void SpeedButton2Click();
    void ShowTrunkGroupRangeSelection();
    void EndTrunkGroupRangeMode(bool deleteDialog);
    TrunkGroupEdit TrunkGroupFields() const;

    bool RangeButtonDown(QToolButton* button, QComboBox* selector, int mode);
    void EndRangeMode(QToolButton* button, QComboBox* selector, bool deleteDialog, int offset);
    bool ImageStillOpen();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    bool ApplyActivePage();

    EditorContext& context_;
    OpenedImage opened_;
    EditSession session_{TrunkGroupEdit::kOptionCount};
    std::unique_ptr<TRangeDlg> range_;
    bool loading_ = false;

    QTabWidget* pageControl1_;
    QWidget* tabSheet1_;
    QWidget* tabSheet2_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;

    QGroupBox* groupBox23_;
    QComboBox* comboBox8_;
    QToolButton* speedButton1_;
    QGroupBox* groupBox18_;
    QComboBox* comboBox7_;
    // Estado, BCC, Tipo, IDC.
    std::array<QGroupBox*, TrunkEdit::kOptionCount> trunkBoxes_{};
    std::array<QButtonGroup*, TrunkEdit::kOptionCount> trunkPairs_{};
    std::array<std::array<QRadioButton*, 2>, TrunkEdit::kOptionCount> trunkRadios_{};

    QGroupBox* groupBox17_;
    QComboBox* comboBox10_;
    QToolButton* speedButton2_;
    QGroupBox* groupBox1_;
    QGroupBox* groupBox6_;
    std::array<DestinationControls, TrunkGroupEdit::kDestinationCount> destinations_{};
    std::array<QGroupBox*, TrunkGroupEdit::kOptionCount> groupBoxes_{};
    std::array<QButtonGroup*, TrunkGroupEdit::kOptionCount> groupChoices_{};
};

} // namespace rudavi
