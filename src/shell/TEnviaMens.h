// TEnviaMens: the choice of the voice messages to send, from a ".msg" file. Each whole message of the
// file the model lists becomes a ticked item under its listing line ("05 (70.00 s) - name"); OK queues
// the ticked ones, in file order, in the send window (TEnviaMensagens), which the main window shows
// next. Nothing ticked closes it as cancelled. A file larger than kVoiceFileMax, or whose last block is
// cut short, is refused with a box and nothing of it is listed or sent.
//
// Created by the main window at start-up and kept for the run; shown modally from the menu.
// User-interface thread.
#pragma once

#include "shell/VoiceMessageServices.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace rudavi {

class TEnviaMensagens;

class TEnviaMens : public QDialog {
    Q_OBJECT
public:
    TEnviaMens(VoiceMessageServices services, TEnviaMensagens& sending, QWidget* parent = nullptr);
    ~TEnviaMens() override;

    // Captions, then the file choice and the listing.
    void FormShow();
    void AddAllClick();
    void ClearClick();
    void Button1Click();

    // The file listed (empty: none).
    const QString& FileName() const { return fileName_; }
    QListWidget* ListView1() const { return listView1_; }
    QLabel* Label1() const { return label1_; }
    QPushButton* AddAll() const { return addAll_; }
    QPushButton* Clear() const { return clear_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* Button2() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetAllTicks(bool ticked);
    void InvalidFile();
    // The file is larger than any exchange holds: refused with the console's words, nothing listed.
    void TooBig();
    // The file's last block is cut short: refused with a box naming the file and what is wrong with it.
    void TailCut();

    VoiceMessageServices s_;
    TEnviaMensagens& sending_;
    QString fileName_;
    QLabel* label1_;
    QListWidget* listView1_;
    QPushButton* addAll_;
    QPushButton* clear_;
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
