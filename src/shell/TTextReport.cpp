#include "shell/TTextReport.h"

#include "link/ConsoleNetwork.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>

namespace rudavi {

TTextReport::TTextReport(const LangText& texts, TextWindowHost& host, int captionNumber, QWidget* parent)
    : QWidget(parent, Qt::Window), texts_(texts), host_(host), captionNumber_(captionNumber) {
    resize(520, 360);
    Memo1 = new QListWidget(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->resize(75, 25);
    connect(Button1, &QPushButton::clicked, this, &TTextReport::Button1Click);
    Refresh();
    FormResize();
}

void TTextReport::AddText(const QByteArray& text) {
    lines_.Append(text);
    Refresh();
    if (!isVisible()) show();
}

void TTextReport::Refresh() {
    Memo1->clear();
    Memo1->addItems(lines_.Lines());
    Memo1->scrollToBottom();
}

void TTextReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TTextReport::FormShow() {
    // lang-texts: GMss 4, 5
    setWindowTitle(texts_.GetLangText(captionNumber_, LangSection::GMss));
    Button1->setText(texts_.GetLangText(6, LangSection::GMss));
}

void TTextReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TTextReport::FormResize() {
    const int bottom = height() - Button1->height() - 8;
    Memo1->setGeometry(0, 0, width(), std::max(0, bottom - 4));
    Button1->move(width() - Button1->width() - 15, bottom);
}

void TTextReport::Button1Click() {
    close();
}

void TTextReport::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

TPost::TPost(const LangText& texts, TextWindowHost& host, QWidget* parent)
    : TTextReport(texts, host, 4, parent) {
    setObjectName(QStringLiteral("Post"));
}

void TPost::FormClose() {
    if (host_.TrayIconState() == kTrayIconPost) host_.SetTrayIconState(0, true);
    PabxLink* link = host_.CurrentLink();
    if (!link || link->OwnAddress() == kListeningAddress) {
        // The window was opened to listen to the start-up report. The listening link counts as on line
        // as soon as its port is open, yet it never took part in a link-up: it goes, with its port.
        host_.StopListening();
    } else if (link->OnLine()) {
        // The exchange has finished starting: ask for its state again and tell the billing clients.
        host_.QueueFacilityCommand(kCmdLinkHello, QByteArray(), 0);
        host_.GreetBillingClients();
    }
    // A link that is coming up (not yet on line) belongs to the link-up and is left alone.
}

TMensagens::TMensagens(const LangText& texts, TextWindowHost& host, QWidget* parent)
    : TTextReport(texts, host, 5, parent) {
    setObjectName(QStringLiteral("Mensagens"));
}

void TMensagens::AddMessage(const QByteArray& text) {
    if (text.size() >= 6 && text.startsWith("START "))
        host_.Network().SendToNetwork(QByteArray(), kNetMsgStartNotice, kAllStations);
    AddText(text);
}

void TMensagens::FormClose() {
    if (host_.TrayIconState() == kTrayIconMessages) host_.SetTrayIconState(0, true);
}

} // namespace rudavi
