// TDesp: the wake-up call of the console's own extension, set from a small dialog opened by the wake-up
// key - the same settings as the wake-up group of the facilities window's "Ramais" page. The kinds are
// off (0), once (1), every day (2) and by phone (3: the operator sets it up on the handset, so the
// console takes its line for it). Unlike the facilities window, every Ok sends, changed or not.
//
// Ok queues through the facility queue, without reply tags: the time (command 54 sub-code 7, hours
// and minutes packed split) unless the kind is "by phone", the line taken for "by phone", then the
// kind (sub-code 8). A time that is not "hh:mm" with hours 0..23 and minutes 0..59 is refused with a
// box while it would be sent; the dialog stays open and nothing is queued.
//
// Made by the window factory for one press of the key and shown modally. User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rudavi {

class ConsoleHost;
class FacilityQueue;
class Prompts;

class TDesp : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    using QueueSource = std::function<FacilityQueue&()>;

    // The kinds of `CBdespertador`; "by phone" sends no time.
    static constexpr int kSwitchedOff = 0;
    static constexpr int kByPhone = 3;

    // `wakeUpTime` seeds the time field: the facilities window's wake-up time.
    TDesp(ConsoleHost& host, QueueSource queue, Texts texts, Prompts& prompts, const QString& wakeUpTime,
          QWidget* parent = nullptr);
    ~TDesp() override;

    // Showing: the captions, the kinds with "off" chosen.
    void FormShow();
    // Ok: the wake-up queued and the dialog closed; a bad time is refused.
    void Button1Click();

    QComboBox* CBdespertador;
    QLineEdit* EBdespertador;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ConsoleHost& host_;
    QueueSource queue_;
    Texts texts_;
    Prompts& prompts_;
};

} // namespace rudavi
