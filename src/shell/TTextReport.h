// TTextReport: the common shape of the post window (TPost) and the messages window (TMensagens): a
// fixed-pitch list of the text the exchange sent on its own (ReportLines) and a close button at the
// bottom right. Made by the first text the exchange sends them (or the first showing) and kept for the
// run; the dispatcher fills them through the main window. User-interface thread.
#pragma once

#include "settings/LangText.h"
#include "settings/ReportLines.h"
#include "shell/TextWindowHost.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace rudavi {

class TTextReport : public QWidget {
    Q_OBJECT
public:
    // Appends the text and shows the window when it is not visible.
    void AddText(const QByteArray& text);
    const ReportLines& Lines() const { return lines_; }

    void FormShow();
    void FormResize();
    void Button1Click();

    QListWidget* Memo1;
    QPushButton* Button1;

protected:
    TTextReport(const LangText& texts, TextWindowHost& host, int captionNumber, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void FormClose() = 0;

    const LangText& texts_;
    TextWindowHost& host_;

private:
    void Refresh();

    int captionNumber_;
    ReportLines lines_;
};

// TPost: the exchange's start-up report (command 0).
class TPost : public TTextReport {
    Q_OBJECT
public:
    TPost(const LangText& texts, TextWindowHost& host, QWidget* parent = nullptr);
    // Closing: the tray's post icon goes; a link on line asks the exchange for its state again and
    // greets the billing clients; a listening link (or none) stops listening. A link that is still
    // coming up is left alone.
    void FormClose() override;
};

// TMensagens: the exchange's text messages (command 39).
class TMensagens : public TTextReport {
    Q_OBJECT
public:
    TMensagens(const LangText& texts, TextWindowHost& host, QWidget* parent = nullptr);
    // As AddText; a message beginning with "START " also tells the client stations (network message
    // type 12, empty, to all stations).
    void AddMessage(const QByteArray& text);
    void FormClose() override;
};

} // namespace rudavi
