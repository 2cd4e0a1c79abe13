// TFiltroNum: the number and call-type filter, the modal dialog behind the billing list's filter
// button. Five groups, each switched on by its check box: up to six dialled-number patterns, the
// direction, the origin (local or long distance against the local area code), one call type, and the
// sort order. Every choice is remembered in the settings file and shown again next time. Ok builds the
// condition and the sort (BuildNumberFilter) and ends with Ok when it built anything, else Cancel; an
// area code that is not two digits while the origin group is on is reported and the dialog stays open.
// Made for one use by the list window. User-interface thread.
#pragma once

#include "settings/BillingFilterSettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace rudavi {

class BillingWindowHost;

class TFiltroNum : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroNum(BillingWindowHost& host, QWidget* parent = nullptr);

    void FormShow();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void Edit1Change();
    void Edit2Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();

    // The list position of the number taken out for editing; -1 when none.
    int EditIndex = -1;
    // Built by Ok: the number-filter line's condition and the sort; empty when not chosen.
    QString FilterSql;
    QString SortOrder;

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6, *GroupBox7;
    QLineEdit* Edit1;
    QToolButton* BitBtn1;
    QToolButton* BitBtn2;
    QListWidget* ListBox1;
    QRadioButton *RadioButton1, *RadioButton2; // incoming, outgoing
    QRadioButton *RadioButton3, *RadioButton4; // local, long distance
    QLabel* Label1;
    QLineEdit* Edit2;
    // night service, transfer, trunk-to-trunk transfer, private line, not answered
    QRadioButton *RadioButton5, *RadioButton6, *RadioButton7, *RadioButton8, *RadioButton14;
    QRadioButton *RadioButton9, *RadioButton10;                  // ascending, descending
    QRadioButton *RadioButton11, *RadioButton12, *RadioButton13; // DATA, DURACAO, TEMPO
    QPushButton* Button1;
    QPushButton* Button2;

    // The dialog's choices as the settings file keeps them.
    BillingFilterSettings Choices() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Captions();
    void ShowChoices(const BillingFilterSettings& s);
    // A box of the numbers or the area code: white while its group is on, the button face when off.
    static void Shade(QWidget* box, bool on);

    BillingWindowHost& host_;
    QButtonGroup *direction_, *origin_, *callType_, *ascending_, *field_;
};

} // namespace rudavi
