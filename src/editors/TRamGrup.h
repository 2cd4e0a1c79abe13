// TRamGrup: the extensions-and-groups window of the configuration editors. Its extension page shows
// the record of the number chosen in the selector and writes the options the installer touched, into
// that record or, in range mode, into every number chosen in the multi-selection dialog; the record
// logic is ExtensionRecord. Modal, made and deleted by the main window's command. It changes only the
// image in memory.
#pragma once

#include "editors/EditSession.h"
#include "editors/EditorContext.h"
#include "editors/ExtensionRecord.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace rudavi {

class TRangeDlg;

class TRamGrup : public QDialog {
    Q_OBJECT
public:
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
    QRadioButton* DayButton() const { return rbDiurno_; }
    QRadioButton* NightButton() const { return rbNoturno_; }
    QToolButton* RangeButton() const { return sbRamRange_; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* ApplyButton() const { return button3_; }
    QTabWidget* Pages() const { return pageControl1_; }
    const EditSession& Session() const { return session_; }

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
    void SetSelectorsEnabled(bool enabled);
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
};

} // namespace rudavi
