// The main window around its link to the exchange, on the program's real serial component: the fake
// exchange sits on the far end of a pseudo-terminal named in the station's settings. The link's control
// itself (opening, received bytes, link-up, close, modem) is tested without the window
// (LinkControlTest); here the window's menus, status images, notice windows, tray and files follow it.
#include "OnLineMainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/DialWindow.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "shell/TAbreCom.h"
#include "shell/TRingForm.h"
#include "shell/TTextReport.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/GrabbedBoxes.h"
#include "support/LinkStates.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

template <typename Predicate> bool WaitForWindow(Predicate done, int limitMs = kLinkUpLimitMs) {
    return WaitUntil(done, limitMs);
}

struct RecordingTray : TrayIcon {
    void SetIconVisible(bool on) override { visible = on; }
    bool IconVisible() const override { return visible; }
    void SetIconIndex(int i) override { index = i; }
    int IconIndex() const override { return index; }
    void SetHint(const QString& text) override { hint = text; }
    void ShowBalloonHint(const QString&, const QString&, BalloonIcon, int) override {}
    void HideBalloonHint() override {}
    void ShowMainForm() override {}
    void HideMainForm() override {}
    bool visible = false;
    int index = 0;
    QString hint;
};

struct FakeDialWindow : DialWindow {
    bool IsShown() const override { return shown; }
    QString NumberText() const override { return number; }
    void Dial() override { ++dialled; }
    void ShowPad() override { shown = true; }
    void ShowAndAppend(QChar c) override {
        shown = true;
        number += c;
    }
    bool shown = true;
    QString number;
    int dialled = 0;
};

class LinkUpTest : public OnLineMainWindowFixture {
protected:
    void SetUp() override {
        OnLineMainWindowFixture::SetUp();
        image = ExchangeOwnImage();
    }

    bool ExchangeSends(uint8_t command, const QByteArray& data) {
        return line.ExchangeSends(command, data, kWindowLimitMs);
    }

    // Opens the link from the menu and runs the link-up up to the wait window (the image read and the
    // commands queued after it, all answered).
    void OpenAndReadImage(TMainForm& form) {
        form.MenuItem("AbreComunicacao1")->trigger();
        ReadImageAtLinkUp(form.LinkControl(), line, image);
    }
};

// The link-up as the window shows it: the service menus, the soft keys and the status images once
// the exchange has identified itself, and the windows of the saved layout reopened, which ask the
// exchange for its state once more (and no call records).
TEST_F(LinkUpTest, TheWindowShowsTheLinkUpInItsMenusAndStatusImages) {
    TMainForm& form = StartServer();
    OpenAndReadImage(form);
    EXPECT_FALSE(form.Panel2()->isVisible());
    EXPECT_EQ(form.StatusPanelText(1), "R. " + stationId);

    IdentifyAtLinkUp(form.LinkControl(), line);
    EXPECT_TRUE(form.Panel2()->isVisible());
    EXPECT_TRUE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_TRUE(form.MenuItem("TodosRamais1")->property("linkEnabled").toBool());
    EXPECT_EQ(form.findChild<QLabel*>("Image2")->property("icon").toInt(),
              form.Config().IsNightService() ? 39 : 38);
    // Nothing more than the state request after the saved windows reopened: no call records asked.
    ASSERT_TRUE(WaitForWindow(
        [&] { return line.FramesOf(28) == 2 && form.LinkControl().Link()->SendQueue().empty(); }));
    const std::vector<ExchangeFrame> expected{
        {77, kServerStationAddress, {}}, {10, kStationSlot, {}}, {70, kStationSlot, {}},
        {28, kStationSlot, {}},          {56, kStationSlot, {}}, {28, kStationSlot, {}},
    };
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(form.Config().ImageBytes(), image);
    EXPECT_EQ(prompts_.boxes.size(), 0u);
}

// The Opera menu's "Abre Comunicação" and "Fecha Comunicação" follow the link: only the first while no
// link is open (at the start, after a close, after a port that did not open), only the second while one
// is; both spelt alike in the language file.
TEST_F(LinkUpTest, OpenAndCloseFollowTheLinksState) {
    TMainForm& form = StartServer();
    QAction* open = form.MenuItem("AbreComunicacao1");
    QAction* close = form.MenuItem("Fecha1");
    EXPECT_EQ(open->text().remove(u'&'), "Abre Comunicação");
    EXPECT_EQ(close->text().remove(u'&'), "Fecha Comunicação");
    const auto expectLinkOpen = [&](bool linkOpen, const char* when) {
        EXPECT_EQ(open->isEnabled(), !linkOpen) << when;
        EXPECT_EQ(close->isEnabled(), linkOpen) << when;
    };
    expectLinkOpen(false, "at the start");
    OpenAndReadImage(form);
    IdentifyAtLinkUp(form.LinkControl(), line);
    expectLinkOpen(true, "link up");
    close->trigger();
    expectLinkOpen(false, "closed by the user");
    form_.reset();

    QFile::remove(Path("Net.mdb"));
    serverPort = dir_.path() + "/no-such-tty";
    TMainForm& again = StartServer();
    again.MenuItem("AbreComunicacao1")->trigger();
    EXPECT_TRUE(again.MenuItem("AbreComunicacao1")->isEnabled());
    EXPECT_FALSE(again.MenuItem("Fecha1")->isEnabled());
}

// A port that cannot be opened: the window shows a closed link (the control's box and the link not
// made: LinkControlTest), and the start-up messages on the same port are reported likewise while the
// post window still shows.
TEST_F(LinkUpTest, APortThatCannotBeOpenedLeavesTheWindowAsForAClosedLink) {
    serverPort = dir_.path() + "/no-such-tty";
    TMainForm& form = StartServer();
    form.MenuItem("AbreComunicacao1")->trigger();

    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_TRUE(prompts_.boxes[0].text.contains("no-such-tty")) << prompts_.boxes[0].text.toStdString();
    EXPECT_TRUE(prompts_.boxes[0].text.contains("Configurações do Rudavi"))
        << prompts_.boxes[0].text.toStdString();
    BoxGrabber("LinkUp").Grab(prompts_.boxes[0], "port not opened");
    EXPECT_FALSE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_FALSE(form.MenuItem("TodosRamais1")->property("linkEnabled").toBool());
    EXPECT_FALSE(form.Panel2()->isVisible());
    EXPECT_NE(form.StatusPanelText(1), "R. " + stationId); // no extension shown for a closed link

    form.MenuItem("Mensagenspartida1")->trigger();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].kind, Kind::Error);
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
}

// A settings file with no port for the exchange ("[Serial] Port=" empty): the status bar does not show
// the station's extension as for an open link, and the start-up messages get the same box.
TEST_F(LinkUpTest, NoPortChosenLeavesTheStationPanelAsItWas) {
    serverPort.clear();
    TMainForm& form = StartServer();
    const QString panelBefore = form.StatusPanelText(1);
    form.MenuItem("AbreComunicacao1")->trigger();

    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, form.Lang().GetLangText(120, LangSection::GMss));
    EXPECT_FALSE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_EQ(form.StatusPanelText(1), panelBefore);
    EXPECT_NE(form.StatusPanelText(1), "R. " + stationId);

    form.MenuItem("Mensagenspartida1")->trigger();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].text, form.Lang().GetLangText(120, LangSection::GMss));
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
}

TEST_F(LinkUpTest, StartUpMessagesListenWithoutALinkUp) {
    TMainForm& form = StartServer();
    form.MenuItem("Mensagenspartida1")->trigger();
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kListeningAddress);
    EXPECT_TRUE(form.Post()->isVisible());
    ASSERT_TRUE(ExchangeSends(0, "PABX partiu"));
    ASSERT_TRUE(WaitForWindow([&] { return QFile::exists(Path("post.txt")); }));
    EXPECT_TRUE(exchange.Frames().empty()); // nothing was asked of the exchange
    // The main window and the post window with the exchange's start-up report, to be looked at.
    if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(form.grab().save(dir + QStringLiteral("/startup-messages-main.png")));
        EXPECT_TRUE(form.Post()->grab().save(dir + QStringLiteral("/startup-messages-post.png")));
    }

    // Closing the post window ends the listening: no link, the port closed, still nothing asked.
    ASSERT_EQ(form.LinkControl().Link()->OnLine(), 1);
    form.Post()->Button1->click();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    // Whatever the PC wrote before its port closed has been heard.
    ASSERT_TRUE(line.HearUntilClosed(kWindowLimitMs));
    EXPECT_TRUE(exchange.Frames().empty());
}

TEST_F(LinkUpTest, TheServiceMenusFollowTheStationsRoleInTheExchange) {
    // A client station's link: no port, and its status images are drawn before it is on line.
    SetUpStation("[CFG]\nPabx=0\nrede=1\nServer=0\n");
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    auto* image2 = form.findChild<QLabel*>("Image2");
    form.DrawLinkStateIcon(LinkStateImage::Image2, 38); // no link: only picture 45 is drawn
    EXPECT_FALSE(image2->property("icon").isValid());
    form.DrawLinkStateIcon(LinkStateImage::Image2, 45);
    EXPECT_EQ(image2->property("icon").toInt(), 45);

    form.LinkControl().AbreComunicacao1Click();
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    PabxConfig& config = form.Config();
    config.SetNightService(0);
    for (int g = 0; g < config.TrunkGroupCount(); ++g) config.SetTrunkGroupDayAttendant(g, 250);
    config.SetTrunkGroupDayAttendant(1, 12); // slot 12 answers trunk group 1
    config.SetExtensionCode(0, 3);           // slot 3 carries the attendant's code
    config.RebuildCodeIndex();
    // The exchange is on line with its services (with the third one clear the network's services
    // would be dropped).
    Identified(*form.LinkControl().Link());
    auto wanted = [&](const char* item) { return form.MenuItem(item)->property("linkEnabled").toBool(); };
    struct Case {
        const char* name;
        uint8_t slot;
        bool attendant, operatorCode;
    } cases[] = {
        {"the attendant's code", 3, true, true},
        {"a trunk group's attendant", 12, true, false},
        {"a plain extension", 20, false, false},
    };
    for (const Case& c : cases) {
        form.UpdateMenusForLinkState();
        form.LinkControl().Link()->TakeOwnAddress(c.slot);
        form.UpdateServiceMenus();
        EXPECT_TRUE(form.Panel2()->isVisible()) << c.name;
        EXPECT_TRUE(wanted("TodosRamais1")) << c.name;
        EXPECT_TRUE(wanted("Agenda1")) << c.name;
        EXPECT_FALSE(wanted("ResetGeral1")) << c.name;
        // The imports are off while the link is up, and their menu says why.
        EXPECT_FALSE(wanted("Import1")) << c.name;
        EXPECT_EQ(form.MenuItem("Import1")->toolTip(),
                  QStringLiteral("As importações ficam desativadas enquanto a comunicação com o PABX está "
                                 "aberta: feche a comunicação para importar."))
            << c.name;
        EXPECT_EQ(wanted("LConfigurao1"), c.attendant) << c.name;
        EXPECT_EQ(wanted("Placas1"), c.attendant) << c.name;
        EXPECT_EQ(wanted("noturno1"), c.operatorCode) << c.name;
        EXPECT_EQ(wanted("desvio1"), !c.attendant) << c.name;
        EXPECT_EQ(form.State().notAttendant, c.slot == 12 ? 0 : 1) << c.name;
        EXPECT_EQ(image2->property("icon").toInt(), 38) << c.name;
    }
    // The link goes: every item of the link is wanted off again, the images hidden.
    form.UpdateMenusForLinkState();
    for (const char* item : {"TodosRamais1", "LConfigurao1", "desvio1", "RamaisporGrupo1"})
        EXPECT_FALSE(wanted(item)) << item;
    EXPECT_TRUE(wanted("Import1"));
    EXPECT_FALSE(form.MenuItem("Import1")->toolTip().contains(QStringLiteral("desativadas")));
    EXPECT_FALSE(form.Panel2()->isVisible());
}

TEST_F(LinkUpTest, TheHookKeyTakesAndReleasesTheLineOrDialsTheDialWindowsNumber) {
    TMainForm& form = StartServer();
    LinkUp(form);
    exchange.ClearRecords();
    form.MenuItem("Gancho1")->trigger();
    ASSERT_TRUE(WaitForWindow(
        [&] { return exchange.Frames().size() == 1 && form.LinkControl().Link()->SendQueue().empty(); }));
    EXPECT_EQ(form.State().hookState, 1);
    form.ConsolePart().Gancho1Click();
    ASSERT_TRUE(WaitForWindow(
        [&] { return exchange.Frames().size() == 2 && form.LinkControl().Link()->SendQueue().empty(); }));
    EXPECT_EQ(form.State().hookState, 0);

    FakeDialWindow dial;
    dial.number = "184";
    form.ConsolePart().SetDialWindow(&dial);
    form.ConsolePart().Gancho1Click();
    ASSERT_TRUE(WaitForWindow([&] { return exchange.Frames().size() == 3; }));
    form.ConsolePart().SetDialWindow(nullptr);
    const std::vector<ExchangeFrame> expected{
        {34, kStationSlot, Hex("01")}, {34, kStationSlot, Hex("00")}, {35, kStationSlot, Hex("18 4E")}};
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(dial.dialled, 1);
    EXPECT_EQ(form.State().hookState, 0);
}

// Answers the save question only once the exchange has heard the link close (command 11): a port
// closed at once takes back, on a pseudo-terminal, what the far end has not read yet.
class LineAwarePrompts : public ScriptedPrompts {
public:
    std::function<void()> beforeQuestion;
    bool Question(const QString& text, const QString& caption) override {
        if (beforeQuestion) beforeQuestion();
        return ScriptedPrompts::Question(text, caption);
    }
};

TEST_F(LinkUpTest, QuittingClosesTheLinkAndOffersToSaveAChangedFile) {
    SetUpStation(ServerSettings());
    LineAwarePrompts prompts;
    form_ = std::make_unique<TMainForm>(Folder(), prompts);
    form_->Terminate = [this] { ++terminated_; };
    form_->CreateCompanionWindows();
    TMainForm& form = *form_;
    form.show();
    QApplication::processEvents();
    LinkUp(form);
    // The file last opened holds the image as it was; the one in memory has changed since.
    WriteFile("mine.e2p", image);
    form.State().cfgFileName = Path("mine.e2p");
    form.Config().Image()[100] ^= 0xFF;
    exchange.ClearRecords();
    exchange.ScriptAnswers(11, {FakeExchange::kSilent});
    bool heard = false;
    prompts.beforeQuestion = [&] { heard = WaitForWindow([&] { return Sent(11); }); };
    prompts.answers = {true};
    form.close();

    EXPECT_TRUE(heard);
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{{11, kStationSlot, {}}}));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, Kind::Question);
    EXPECT_EQ(prompts.boxes[0].text, form.Lang().GetLangText(38, LangSection::GMss));
    QFile saved(Path("mine.e2p"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), form.Config().ImageBytes());
    EXPECT_TRUE(form.State().cfgFileName.isEmpty());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(terminated_, 1);
    EXPECT_FALSE(QFile::exists(Path("pabx.e2p")));
    form_.reset(); // before the prompts it was given
}

TEST_F(LinkUpTest, TheSaveQuestionIsAskedOnlyWhenTheFileDiffers) {
    // A client station's link needs no port and no link-up to be asked.
    struct Case {
        const char* name;
        bool fileExists, changed, answer;
        bool asked, saved;
    } cases[] = {
        {"same image", true, false, false, false, false},
        {"changed, Yes", true, true, true, true, true},
        {"changed, No", true, true, false, true, false},
        {"no such file", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SetUpStation("[CFG]\nPabx=0\nrede=1\nServer=0\n");
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        form.LinkControl().AbreComunicacao1Click();
        ASSERT_NE(form.LinkControl().Link(), nullptr) << c.name;
        const QByteArray before = form.Config().ImageBytes();
        if (c.fileExists) WriteFile("mine.e2p", before);
        form.State().cfgFileName = Path("mine.e2p");
        if (c.changed) form.Config().Image()[200] ^= 0x0F;
        prompts_.boxes.clear();
        if (c.asked) prompts_.answers = {c.answer};
        form.LinkControl().Fecha1Click();

        EXPECT_EQ(prompts_.Count(Kind::Question), c.asked ? 1 : 0) << c.name;
        EXPECT_TRUE(prompts_.answers.empty()) << c.name;
        if (c.fileExists) {
            QFile file(Path("mine.e2p"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.saved ? form.Config().ImageBytes() : before) << c.name;
        }
        EXPECT_EQ(form.LinkControl().Link(), nullptr) << c.name;
        EXPECT_TRUE(form.State().cfgFileName.isEmpty()) << c.name;
        form_.reset();
        for (const char* name : {"mine.e2p", "Net.mdb"}) QFile::remove(Path(name));
    }
}

TEST_F(LinkUpTest, TheTrayIconFollowsTheExchangesNoticesAndGoesWithTheLink) {
    TMainForm& form = StartServer();
    auto tray = std::make_unique<RecordingTray>();
    RecordingTray& icon = *tray;
    form.TrayPart().SetTrayIcon(std::move(tray));
    EXPECT_EQ(icon.hint, "Rudavi");
    LinkUp(form);
    // A text message shows icon 29; the start-up report replaces it by 30; a second message keeps it.
    ASSERT_TRUE(ExchangeSends(39, "Mensagem"));
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(icon.index, 29);
    ASSERT_TRUE(ExchangeSends(0, "Partida"));
    EXPECT_EQ(icon.index, 30);
    ASSERT_TRUE(ExchangeSends(39, "Outra"));
    EXPECT_EQ(icon.index, 30);
    form.LinkControl().Fecha1Click();
    EXPECT_FALSE(icon.visible);
    EXPECT_EQ(form.State().trayIconShown, 0);
}

// The ring notice, the messages window and the post window have never been opened when the exchange
// first speaks to them: each shows what it was sent, and the messages closed and opened again from the
// menu still hold the exchange's text.
TEST_F(LinkUpTest, WhatTheExchangeSendsBeforeAnyNoticeWindowWasOpenedIsAllShown) {
    TMainForm& form = StartServer();
    LinkUp(form);
    const QString ring = form.Lang().GetLangText(18, LangSection::GMss) + u' ' +
                         form.Lang().GetLangText(21, LangSection::RClick);
    ASSERT_FALSE(ring.trimmed().isEmpty());
    // Event 3 (ringing) for this station, called by the operator.
    const uint8_t own = form.LinkControl().Link()->OwnAddress();
    ASSERT_TRUE(ExchangeSends(32, QByteArray("\x03", 1) + char(own) + char(0xFF)));
    ASSERT_NE(form.RingForm(), nullptr);
    EXPECT_TRUE(form.RingForm()->isVisible());
    EXPECT_EQ(form.RingForm()->Label1->text(), ring);

    ASSERT_TRUE(ExchangeSends(39, "Mensagem 1\r\nMensagem 2"));
    ASSERT_NE(form.Mensagens(), nullptr);
    EXPECT_TRUE(form.Mensagens()->isVisible());
    const QStringList messages{" Mensagem 1", "Mensagem 2", ""};
    EXPECT_EQ(form.Mensagens()->Lines().Lines(), messages);
    form.Mensagens()->Button1->click();
    EXPECT_FALSE(form.Mensagens()->isVisible());
    form.MenuItem("Mensagens1")->trigger();
    EXPECT_TRUE(form.Mensagens()->isVisible());
    EXPECT_EQ(form.Mensagens()->Lines().Lines(), messages);
    auto* list = form.Mensagens()->Memo1;
    ASSERT_EQ(list->count(), messages.size());
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->text(), messages[i]) << i;

    ASSERT_TRUE(ExchangeSends(0, "Partida"));
    ASSERT_NE(form.Post(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
    EXPECT_EQ(form.Post()->Lines().Lines(), (QStringList{" Partida", ""}));
    EXPECT_EQ(form.Post()->windowTitle(), form.Lang().GetLangText(4, LangSection::GMss));
}

} // namespace
} // namespace rudavi::test
