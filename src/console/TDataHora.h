// TDataHora: the date-and-time picker that other dialogs open modally to obtain one moment: a month
// calendar and an "hh:mm" entry. The caller sets Value, shows the dialog and, when it ends with OK,
// reads Value back: the calendar's date at midnight plus the hours and minutes typed. An hour or a
// minute that is not a number, or out of range, is refused with a box and the dialog stays open.
//
// Made for one question and freed after it. User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class Prompts;

class TDataHora : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;

    TDataHora(Texts texts, Prompts& prompts, QWidget* parent = nullptr);
    ~TDataHora() override;

    QDateTime Value;

    // Showing: the captions, and the calendar and the entry filled from Value.
    void FormShow();
    // OK: Value from the calendar and the entry, or the box for a bad time (Value kept).
    void Button1Click();

    QCalendarWidget* Calendar1;
    QLineEdit* EBhora;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Texts texts_;
    Prompts& prompts_;
};

} // namespace rudavi
