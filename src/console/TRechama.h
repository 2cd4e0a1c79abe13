// TRechama: the recall dialog opened by the recall key. Three actions on the operator's current call -
// the flash ("6"), the flash dialled three times ("666") and the exchange's recall facility (command
// 54 sub-code 2) - each followed by the line released: the commands leave through the facility queue
// one tick apart, without reply tags, the hook state goes on hook at once and the dialog closes.
//
// Made by the window factory for one press of the key and shown modally. User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace rudavi {

class ConsoleHost;
class FacilityQueue;

class TRechama : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    using QueueSource = std::function<FacilityQueue&()>;

    TRechama(ConsoleHost& host, QueueSource queue, Texts texts, QWidget* parent = nullptr);
    ~TRechama() override;

    // Showing: the captions.
    void FormShow();
    // The actions: "6" dialled, "666" dialled, the recall facility; each then releases the line.
    void Button1Click();
    void Button3Click();
    void Button2Click();

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Queues `command` with `data`, then the line released; on hook, and the dialog closes.
    void QueueAndRelease(uint8_t command, const QByteArray& data);

    ConsoleHost& host_;
    QueueSource queue_;
    Texts texts_;
};

} // namespace rudavi
