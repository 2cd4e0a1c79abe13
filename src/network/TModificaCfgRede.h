// TModificaCfgRede: the row dialog of the station table: the extension (chosen from the operator
// position "9" and the 200 extension codes as the exchange dials them, or typed: digits only, at most
// 3), the host (at most 50 characters), and the two billing rights; the privilege only together with
// the right to the billing data. Made by the station table window for one insert or edit, shown
// modally and freed. User-interface thread.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class StationTableHost;

class TModificaCfgRede : public QDialog {
    Q_OBJECT
public:
    explicit TModificaCfgRede(StationTableHost& host, QWidget* parent = nullptr);
    ~TModificaCfgRede() override;

    // The digits of a text ("*" and "#" dropped too).
    static QString OnlyDigits(const QString& text);

    void FormCreate();
    void FormShow();
    void ComboBoxRamalChange();
    void CheckBoxBilheteClick();
    // OK: the host, then the extension, then (with the exchange on line) the extension in the image;
    // the first that fails is reported and takes the focus, and the dialog stays open.
    void Button2Click();

    QComboBox* ComboBoxRamal;
    QLineEdit* EditHost;
    QCheckBox* CheckBoxBilhete;
    QCheckBox* CheckBoxPriv;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button2;
    QPushButton* Button3;
    int EditMode = 0; // 0 insert, 1 edit

protected:
    void showEvent(QShowEvent* event) override;

private:
    StationTableHost& host_;
    bool shown_ = false;
};

} // namespace rudavi
