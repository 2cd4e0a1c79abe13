// TPrgSupDac: the call-distribution settings of one hunt group - supervisor, priority, messages,
// waiting time, general key, the two options and the four services, one service shown at a time. The
// hunt-group page of the extensions-and-groups window opens it with the group in `HuntGroup`. The
// record logic is DacSettings; this class keeps the controls. When every call-distribution record
// serves another group there is nothing to save: a notice says so and Ok and Aplica stay disabled.
// Modal, made and deleted by its opener; user-interface thread.
#pragma once

#include "editors/DacSettings.h"
#include "editors/EditorContext.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace rudavi {

class TPrgSupDac : public QDialog {
    Q_OBJECT
public:
    TPrgSupDac(QWidget* owner, EditorContext& context);

    int HuntGroup = 0;            // set by the opener before the dialog shows
    int DacRecord = kDacNoRecord; // the record edited, kDacNoRecord when none is left

    // Loads the record into the controls (the service chosen in the service box).
    void ShowSupDacGroup();
    // Checks (a refusal shows its box and focuses its control), then writes; false when refused.
    bool SaveSupDacGroup();

    // "---" and the extensions 200..399 as dialled (with "9" first for the supervisor).
    void FillExtensionNumberList(QComboBox* combo, bool withOperator = false) const;
    // "---" and the trunk groups of the model.
    void FillTrunkGroupList(QComboBox* combo) const;
    // A text without a value passes; else low..high, or a box with message `key` and the focus there.
    bool CheckComboRange(QComboBox* combo, int low, int key, int high);

    QComboBox* Field(int control) const { return fields_[control]; }
    QComboBox* ServiceBox() const { return cbSrv_; }
    QRadioButton* ServiceNumberExtension() const { return rbSrvChave_; }
    QRadioButton* GeneralKeyExtension() const { return rbChave_; }
    QRadioButton* GeneralKeyTrunk() const { return rbFeixe_; }
    QRadioButton* ServicePriorityYes() const { return rbSrvSim_; }
    QRadioButton* ServicePriorityNo() const { return rbSrvNao_; }
    QRadioButton* DefaultPaYes() const { return rbSwSim_; }
    QRadioButton* DefaultPaNo() const { return rbSwNao_; }
    QRadioButton* FaxYes() const { return rbFaxSim_; }
    QLabel* Notice() const { return notice_; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* ApplyButton() const { return button3_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QString Text(int key) const;
    QComboBox* NumberBox(QWidget* parent, int maxLength, bool allowMinus);
    void FillList(QComboBox* combo, int first, int last);
    void ShowKey(QComboBox* combo, QRadioButton* extension, QRadioButton* trunk, const QString& text,
                 bool isTrunk);
    DacSettingsEdit Collect() const;
    // Another service chosen: only the service fields are reloaded.
    void ShowService();

    EditorContext& context_;
    bool institutional_ = false;
    bool shown_ = false;
    std::array<QComboBox*, DacSettingsEdit::kControlCount> fields_{};
    QComboBox* cbSrv_;
    QRadioButton* rbChave_;
    QRadioButton* rbFeixe_;
    QRadioButton* rbSrvChave_;
    QRadioButton* rbSrvFeixe_;
    QRadioButton* rbSwSim_;
    QRadioButton* rbSwNao_;
    QRadioButton* rbFaxSim_;
    QRadioButton* rbFaxNao_;
    QRadioButton* rbSrvSim_;
    QRadioButton* rbSrvNao_;
    QLabel* label4_;
    QLabel* notice_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
};

} // namespace rudavi
