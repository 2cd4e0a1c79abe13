// TSenha: the exchange's password dialog. A protected action sets the dialog's mode, shows it modally
// and goes on only when it ends with OK. In modes 0..2 the digits go to the exchange in command 54 and
// the dialog waits for its answer (reply tag 1, handed on by the console): ')' accepts them, 26
// refuses them and the operator may type again. An exchange that says nothing within kReplyLimitMs ends
// the wait: a box names the silence, the request is taken off the line if it is still there, and the
// operator may send the digits again or leave with Cancel. In
// modes 3 and 4 the entry is only checked for its length here and the caller reads it (Entry).
//
// Modes: 0 the programming password (4 digits); 1 lock the own extension, 2 unlock it; 3 and 4 an entry
// the caller sends itself (3 digits each).
//
// The dialog needs the link: it ends when the link closes (LinkClosed), and one shown without a link
// says so at OK and ends.
//
// Made once by the main window and reused for the run; a request sent from one showing is answered
// only in that showing: an answer that comes after the dialog closed without OK (a late ')' of a
// cancelled request) is dropped, so that it cannot end a later showing with OK unchecked.
// User-interface thread; ShowPasswordResult is called from inside the byte-receive path.
#pragma once

#include "console/PasswordPrompt.h"
#include "console/PasswordResults.h"
#include "link/IntervalTimer.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rudavi {

class LinkNotices;
class PasswordDialogHost;
class Prompts;

class TSenha : public QDialog, public PasswordPrompt, public PasswordResults {
    Q_OBJECT
public:
    static constexpr int kAcceptTickMs = 100;
    // The exchange answers the digits at once; its reply timer repeats an unanswered frame every 1.5 s.
    // No answer after three such repeats means no answer will come.
    static constexpr int kReplyLimitMs = 5000;

    // The texts of the language file, looked up at each showing.
    using Texts = std::function<QString(int number, LangSection section)>;

    TSenha(PasswordDialogHost& host, Texts texts, Prompts& prompts, LinkNotices& notices,
           QWidget* parent = nullptr);
    ~TSenha() override;

    // Tests tick the accepting timer by hand (null: the dialog's own 100 ms timer). `timer` outlives
    // the dialog or the next call.
    void SetAcceptTimer(IntervalTimer* timer);
    // Likewise the timer that bounds the wait for the exchange's answer (null: the dialog's own).
    void SetReplyLimitTimer(IntervalTimer* timer);
    // Runs the dialog modally (default: exec()); the main window hands its own runner.
    std::function<int(QDialog&)> RunModal;

    int Mode() const { return mode_; }
    void SetMode(int mode) { mode_ = mode; }
    // The digits typed (what the callers of modes 3 and 4 send).
    QString Entry() const override;

    // Showing: captions by mode, the edit emptied and focused, nothing outstanding.
    void FormShow();
    // OK: checks the length, then sends the digits (modes 0..2) or accepts the entry (3, 4).
    void Button2Click();
    // The exchange's answer to the digits sent from this showing is outstanding.
    bool RequestOutstanding() const { return requestOutstanding_; }

    // ---- PasswordPrompt
    bool PasswordAvailable() const override { return true; }
    bool AskPassword(int mode) override;
    // ---- PasswordResults
    void ShowPasswordResult(uint8_t result) override;

    // Closing without OK forgets the outstanding request and the link's password reply tag.
    void done(int result) override;
    // The link has closed: a dialog that shows ends as Cancel ends it (its wait ends too).
    void LinkClosed();

    QGroupBox* GBsenha;
    QLineEdit* EBsenha;
    QPushButton* Button2;
    QPushButton* Button3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KeepDigits();
    void AcceptTick();
    void ReplyLimitPassed();
    void EndWait();
    void ClearPasswordTag();

    PasswordDialogHost& host_;
    Texts texts_;
    Prompts& prompts_;
    LinkNotices& notices_;
    QtIntervalTimer ownTimer_{kAcceptTickMs};
    IntervalTimer* timer_ = nullptr;
    QtIntervalTimer ownLimit_{kReplyLimitMs};
    IntervalTimer* limit_ = nullptr;
    // The command 54 payload of the request outstanding.
    QByteArray requestSent_;
    int mode_ = 0;
    bool requestOutstanding_ = false;
};

} // namespace rudavi
