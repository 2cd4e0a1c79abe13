// The console keys that open dialogs and windows, offscreen: each comes from the window factory and is
// offered once its maker is registered; the keys act only while the exchange has identified itself to
// the console, the phone book also without a link; the follow-me key opens the follow-me its chooser
// names; a greeting reply reaches the greeting dialog while it shows; the facilities window's close
// waits for the facility queue; a key typed on a monitoring window goes to the dial pad.
#include "FakeWindows.h"
#include "MainWindowFixture.h"
#include "console/DialWindow.h"
#include "console/FollowMeChooser.h"
#include "console/GreetingDialog.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "support/Bytes.h"
#include "support/LinkStates.h"
#include "support/ManualIntervalTimer.h"
#include "support/NullLinkHost.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include <map>

namespace rudavi::test {
namespace {

// Used both when LinkUp makes the link and as the station byte of every frame FacilityResult
// builds, so the two must agree for a result to count as this station's.
constexpr uint8_t kOwnStation = 5;

// Every console dialog records its making, its showing and its end, by name.
struct ConsoleDialogLog {
    // One log serves every fake made through a fixture; the fixture's `events` aliases it, so
    // RunModal's "show" lines interleave with the fakes' make and end lines in true order.
    std::vector<QString> events;
};

// A dialog whose life shows in the log: its constructor writes "make <name>" and its destructor
// "end <name>", so a test can tell whether the console destroyed a dialog after showing it.
class FakeConsoleDialog : public QDialog {
public:
    FakeConsoleDialog(QString name, ConsoleDialogLog& log, QWidget* parent)
        : QDialog(parent), name_(std::move(name)), log_(log) {
        // RunModal reads the object name to write its "show" entry, so it must be set here, before
        // the dialog is handed to the console.
        setObjectName(name_);
        log_.events.push_back("make " + name_);
    }
    ~FakeConsoleDialog() override { log_.events.push_back("end " + name_); }

private:
    QString name_;
    // Held by reference, so the log must outlive each dialog made with it.
    ConsoleDialogLog& log_;
};

// Chooser whose answer is fixed when it is made, from the fixture's chooseInternal, so a test sets
// that flag before firing the follow-me key to steer which follow-me dialog comes next.
class FakeChooser : public FakeConsoleDialog, public FollowMeChooser {
public:
    FakeChooser(bool internal, ConsoleDialogLog& log, QWidget* parent)
        : FakeConsoleDialog("SigChoose", log, parent), internal_(internal) {}
    bool InternalChosen() const override { return internal_; }

private:
    bool internal_;
};

// Keeps the last mode it was set to and every reply passed to it, in order; mode starts at -1 so
// an unset mode differs from the 0 and 1 the keys set.
class FakeGreeting : public FakeConsoleDialog, public GreetingDialog {
public:
    FakeGreeting(ConsoleDialogLog& log, QWidget* parent) : FakeConsoleDialog("MsgSaud", log, parent) {}
    void SetMode(int m) override { mode = m; }
    void OnPabxReply(uint8_t result) override { replies.push_back(result); }
    int mode = -1;
    std::vector<int> replies;
};

// Only ShowPad counts in `shows`; ShowAndAppend marks the pad shown and appends the character
// without counting, and Dial does nothing.
struct FakeDialPad : DialWindow {
    bool IsShown() const override { return shown; }
    QString NumberText() const override { return number; }
    void Dial() override {}
    void ShowPad() override {
        shown = true;
        ++shows;
    }
    void ShowAndAppend(QChar c) override {
        shown = true;
        number += c;
    }
    bool shown = false;
    int shows = 0;
    QString number;
};

// Each name becomes the object name of its fake and so the text of its log entries; SigChoose and
// MsgSaud are registered apart, with their own fakes.
const std::map<ModalDialog, QString> kDialogNames = {
    {ModalDialog::Transf, "Transf"},
    {ModalDialog::Desp, "Desp"},
    {ModalDialog::Rechama, "Rechama"},
    {ModalDialog::Desvio, "Desvio"},
    {ModalDialog::SigameInterno, "SigameInterno"},
    {ModalDialog::RamMovel, "RamMovel"},
    {ModalDialog::Transb, "Transb"},
    {ModalDialog::SigameExt, "SigameExt"},
    {ModalDialog::Volume, "Volume"},
};

class ConsoleDialogKeysTest : public MainWindowFixture {
protected:
    // Starts the station and replaces the modal loop: instead of blocking, RunModal logs "show
    // <name>", runs whileShown while the dialog still exists, and returns modalResult as the
    // dialog's result.
    TMainForm& StartStation() {
        SetUpStation();
        TMainForm& form = Start();
        // The manual timer lets a test drive the facility queue one tick at a time with
        // timer.Fire().
        form.ConsolePart().SetFacilityTimer(&timer);
        form.RunModal = [this](QDialog& dialog) {
            events.push_back("show " + dialog.objectName());
            if (whileShown) whileShown(dialog);
            return modalResult;
        };
        return form;
    }
    // Registers makers for every plain dialog, the chooser, the greeting dialog and both console
    // windows, then installs the fixture's pad as the console's dial window, so the program's own
    // pad no longer serves until it is taken out again.
    void RegisterConsoleWindows(TMainForm& form) {
        WindowFactory& factory = form.Windows();
        for (const auto& [dialog, name] : kDialogNames)
            factory.RegisterDialog(dialog, [this, name = name](QWidget* parent) {
                return std::make_unique<FakeConsoleDialog>(name, log, parent);
            });
        factory.RegisterDialog(ModalDialog::SigChoose, [this](QWidget* parent) {
            return std::make_unique<FakeChooser>(chooseInternal, log, parent);
        });
        factory.RegisterDialog(ModalDialog::MsgSaud, [this](QWidget* parent) {
            auto dialog = std::make_unique<FakeGreeting>(log, parent);
            // Kept raw while the console owns the dialog; it points at the last greeting made and
            // is only good while that dialog lives.
            greeting = dialog.get();
            return dialog;
        });
        for (ConsoleWindow window : {ConsoleWindow::Facilidades, ConsoleWindow::Agenda})
            factory.RegisterWindow(window, [this, window](QWidget* parent) {
                // Returned as a raw pointer parented to the widget passed in, unlike the dialog
                // makers, which hand over a unique_ptr.
                auto* made = new QWidget(parent);
                made->setObjectName(window == ConsoleWindow::Facilidades ? "Facilidades" : "Agenda");
                log.events.push_back("make " + made->objectName());
                return made;
            });
        form.ConsolePart().SetDialWindow(&pad);
    }
    // With consoleReady false the link is online but the exchange has not identified itself, which
    // lets tests check that keys stay inert on a bare link.
    void LinkUp(TMainForm& form, bool consoleReady = true) {
        form.LinkControl().SetLink(form.LinkControl().NewLink(&port, kOwnStation));
        form.LinkControl().Link()->GoOnLine();
        if (consoleReady) Identified(*form.LinkControl().Link());
    }
    // The item's handler, whatever the link's wish for the menu item says.
    static void Fire(TMainForm& form, const char* item) { emit form.MenuItem(item)->triggered(false); }
    // The exchange's facility result for this station, as status event 31.
    static void FacilityResult(TMainForm& form, uint8_t result) {
        PabxLink& link = *form.LinkControl().Link();
        // The payload is the event byte, this station's number, then the result; 32 and the
        // broadcast address fill the frame's other fields.
        form.Dispatcher().DispatchPabxMessage(
            link,
            ReceivedFrame{32, kBroadcastAddress, QByteArray("\x1F", 1) + char(kOwnStation) + char(result)});
    }
    // What the dialogs saw, made, shown and ended, in order; then forgotten.
    std::vector<QString> Take() {
        // Swapping with an empty vector hands over the entries and leaves the log empty, so each
        // call returns only what happened since the last.
        std::vector<QString> all;
        all.swap(log.events);
        return all;
    }

    // The keys that each open one plain dialog; the follow-me and greeting keys are left out, as
    // they go through the chooser and the greeting dialog.
    static constexpr const char* kDialogKeys[] = {"transf1",  "despertador1", "rechama1", "desvio1",
                                                  "rmovint1", "transbordo1",  "volume1"};

    ManualIntervalTimer timer;
    SinkPort port;
    ConsoleDialogLog log;
    std::vector<QString>& events = log.events;
    FakeDialPad pad;
    FakeGreeting* greeting = nullptr;
    bool chooseInternal = true;
    // Returned by every RunModal call; Rejected on the chooser means no follow-me dialog is made.
    int modalResult = QDialog::Accepted;
    // Runs between a dialog's "show" and "end" entries, while the console still holds it.
    std::function<void(QDialog&)> whileShown;
};

TEST_F(ConsoleDialogKeysTest, TheDialogKeysAreOfferedOnceTheirWindowsAreInTheProgram) {
    TMainForm& form = StartStation();
    // The dial pad, the quick transfer, the facilities window, the phone book and every facility dialog
    // are the program's own from the start.
    const char* items[] = {"discagem1", "transf1",  "faciliades1", "Agenda1",  "despertador1",
                           "rechama1",  "volume1",  "desvio1",     "rmovint1", "transbordo1",
                           "sigame1",   "msgsaud1", "ouvecp1"};
    // Reads the menu item's "built" property, which says whether the key is offered.
    const auto built = [&](const char* item) { return form.MenuItem(item)->property("built").toBool(); };
    // Checked before any registration: the program's own makers already offer every item.
    for (const char* item : items) EXPECT_TRUE(built(item)) << item;
    DialWindow* own = form.ConsolePart().DialPad();
    ASSERT_NE(own, nullptr);
    RegisterConsoleWindows(form);
    for (const char* item : items) EXPECT_TRUE(built(item)) << item;
    EXPECT_TRUE(built("faciliades1"));
    EXPECT_EQ(form.ConsolePart().DialPad(), &pad);
    // The follow-me key needs its chooser and both follow-me dialogs.
    form.Windows().RegisterDialog(ModalDialog::SigameExt, nullptr);
    EXPECT_FALSE(built("sigame1"));
    // Without a pad of the test's the program's own serves again.
    form.ConsolePart().SetDialWindow(nullptr);
    EXPECT_EQ(form.ConsolePart().DialPad(), own);
    EXPECT_TRUE(built("discagem1"));
}

TEST_F(ConsoleDialogKeysTest, EachDialogKeyShowsItsDialogOnlyWhileTheConsoleIsReady) {
    TMainForm& form = StartStation();
    RegisterConsoleWindows(form);
    // Fired with no link at all.
    for (const char* item : kDialogKeys) Fire(form, item);
    LinkUp(form, false);
    for (const char* item : kDialogKeys) Fire(form, item);
    EXPECT_TRUE(Take().empty()) << "no link, then a link without the console: nothing opens";

    Identified(*form.LinkControl().Link());
    for (const char* item : kDialogKeys) Fire(form, item);
    std::vector<QString> expected;
    // Each key makes, shows and ends its dialog before the next key fires, so the entries come in
    // key order, three per key.
    for (const char* name : {"Transf", "Desp", "Rechama", "Desvio", "RamMovel", "Transb", "Volume"})
        expected.insert(expected.end(),
                        {"make " + QString(name), "show " + QString(name), "end " + QString(name)});
    EXPECT_EQ(Take(), expected);
}

TEST_F(ConsoleDialogKeysTest, TheFollowMeKeyOpensTheFollowMeItsChooserNames) {
    TMainForm& form = StartStation();
    RegisterConsoleWindows(form);
    LinkUp(form);
    // The internal follow-me is made and shown while the chooser still exists, and ends before the
    // chooser does.
    chooseInternal = true;
    Fire(form, "sigame1");
    EXPECT_EQ(Take(), (std::vector<QString>{"make SigChoose", "show SigChoose", "make SigameInterno",
                                            "show SigameInterno", "end SigameInterno", "end SigChoose"}));
    chooseInternal = false;
    Fire(form, "sigame1");
    EXPECT_EQ(Take(), (std::vector<QString>{"make SigChoose", "show SigChoose", "make SigameExt",
                                            "show SigameExt", "end SigameExt", "end SigChoose"}));
    // Whatever chooseInternal says, a rejected chooser leads to no follow-me dialog.
    modalResult = QDialog::Rejected;
    Fire(form, "sigame1");
    EXPECT_EQ(Take(), (std::vector<QString>{"make SigChoose", "show SigChoose", "end SigChoose"}));
}

TEST_F(ConsoleDialogKeysTest, AGreetingResultReachesTheGreetingDialogWhileItShows) {
    TMainForm& form = StartStation();
    RegisterConsoleWindows(form);
    LinkUp(form);
    std::vector<int> modes;
    std::vector<int> replies;
    // Runs inside each greeting dialog's show: records the mode the key set (msgsaud1 gives 0,
    // ouvecp1 gives 1), then feeds two results that must reach the open dialog.
    whileShown = [&](QDialog&) {
        modes.push_back(greeting->mode);
        form.LinkControl().Link()->ExpectFacilityReply(6);
        FacilityResult(form, 0x29);
        FacilityResult(form, 26);
        // Assigned, not appended, so the final check sees the second dialog's replies alone.
        replies = greeting->replies;
    };
    Fire(form, "msgsaud1");
    Fire(form, "ouvecp1");
    EXPECT_EQ(modes, (std::vector<int>{0, 1}));
    EXPECT_EQ(replies, (std::vector<int>{0x29, 26}));
    // Once the dialog ends the console no longer holds it, so the later result has no dialog to
    // reach.
    EXPECT_EQ(form.ConsolePart().Console().OpenGreetingDialog(), nullptr);
    whileShown = nullptr;
    FacilityResult(form, 0x29); // the dialog is gone: nobody to tell, and nothing breaks
    EXPECT_EQ(Take(), (std::vector<QString>{"make MsgSaud", "show MsgSaud", "end MsgSaud", "make MsgSaud",
                                            "show MsgSaud", "end MsgSaud"}));
}

TEST_F(ConsoleDialogKeysTest, ThePhoneBookOpensWithoutALinkButNotBeforeTheConsoleIsReady) {
    TMainForm& form = StartStation();
    RegisterConsoleWindows(form);
    // Fired with no link: the phone book is the one key that still acts.
    Fire(form, "Agenda1");
    QWidget* agenda = form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Agenda);
    ASSERT_NE(agenda, nullptr);
    EXPECT_TRUE(agenda->isVisible());
    EXPECT_TRUE(agenda->isWindow());
    // Hidden so the next fire shows whether the key acted.
    agenda->hide();
    // Every other key does nothing without a link.
    Fire(form, "faciliades1");
    Fire(form, "discagem1");
    EXPECT_EQ(form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Facilidades), nullptr);
    EXPECT_EQ(pad.shows, 0);

    LinkUp(form, false);
    Fire(form, "Agenda1");
    EXPECT_FALSE(agenda->isVisible()) << "a link whose exchange has not identified itself to the console";
    Identified(*form.LinkControl().Link());
    Fire(form, "Agenda1");
    EXPECT_TRUE(agenda->isVisible());
    EXPECT_EQ(form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Agenda), agenda) << "kept for the run";
    // The second fire finds the pad already shown and does not show it again.
    Fire(form, "discagem1");
    Fire(form, "discagem1");
    EXPECT_EQ(pad.shows, 1) << "shown when hidden only";
    // Only the phone book was ever made; the facilities key without a link made nothing.
    EXPECT_EQ(Take(), std::vector<QString>{"make Agenda"});
    // Takes the fixture's pad back out of the console, leaving the program's own in place.
    form.ConsolePart().SetDialWindow(nullptr);
}

// The phone book and the program's own dial pad open inside the work area, below the menu and tool
// bars and above the soft keys; the pad in its lower right corner.
TEST_F(ConsoleDialogKeysTest, ThePhoneBookAndTheDialPadOpenInsideTheWorkArea) {
    TMainForm& form = StartStation();
    DialWindow* own = form.ConsolePart().DialPad();
    RegisterConsoleWindows(form);
    form.ConsolePart().SetDialWindow(nullptr); // the program's own pad
    form.move(40, 30);
    form.resize(900, 640);
    form.show();
    form.Panel2()->show(); // the soft keys, as a console station shows them
    // Lets the move, resize and show take effect so the geometry below reads real values.
    QApplication::processEvents();
    const QRect work = form.WorkArea();
    ASSERT_TRUE(work.isValid());
    const QRect softKeys(form.Panel2()->mapToGlobal(QPoint(0, 0)), form.Panel2()->size());
    EXPECT_LE(work.bottom(), softKeys.top()) << "the soft keys are not the work area";
    // The minus one turns the strict check into "at or below" the menu bar's bottom edge, in
    // global coordinates.
    EXPECT_GT(work.top(), form.menuBar()->mapToGlobal(QPoint(0, form.menuBar()->height())).y() - 1);

    Fire(form, "Agenda1");
    QWidget* agenda = form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Agenda);
    ASSERT_NE(agenda, nullptr);
    EXPECT_EQ(agenda->frameGeometry().topLeft(), work.topLeft());

    LinkUp(form);
    ASSERT_EQ(form.ConsolePart().DialPad(), own);
    Fire(form, "discagem1");
    // The program's own pad is also a QWidget; the cast reaches its geometry and visibility.
    auto* pad = dynamic_cast<QWidget*>(own);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->frameGeometry().bottomRight(), work.bottomRight());
    EXPECT_FALSE(pad->frameGeometry().intersects(softKeys));
    pad->hide();
}

TEST_F(ConsoleDialogKeysTest, TheFacilitiesWindowClosesOnlyOnceTheQueueHasRunDry) {
    TMainForm& form = StartStation();
    RegisterConsoleWindows(form);
    LinkUp(form);
    Fire(form, "faciliades1");
    QWidget* facilities = form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Facilidades);
    ASSERT_NE(facilities, nullptr);
    ASSERT_TRUE(facilities->isVisible());

    // Empty queue, timer off: the close happens at once.
    EXPECT_TRUE(facilities->close());
    EXPECT_FALSE(facilities->isVisible());

    Fire(form, "faciliades1");
    // The reply tag checked later is 2, the last argument of the second command, once both are
    // sent.
    form.ConsolePart().Facilities().QueueFacilityCommand(54, Hex("0D 01"), 0);
    form.ConsolePart().Facilities().QueueFacilityCommand(54, Hex("17 01"), 2);
    EXPECT_FALSE(facilities->close());
    EXPECT_TRUE(facilities->isVisible());
    // Each tick sends one queued command, so two ticks empty the queue.
    timer.Fire();
    timer.Fire();
    EXPECT_TRUE(facilities->isVisible()) << "both sent, the timer still runs";
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 2u);
    // The tick that finds the queue empty carries out the refused close and stops the timer.
    timer.Fire(); // the first empty tick
    EXPECT_FALSE(facilities->isVisible());
    EXPECT_FALSE(timer.enabled);

    // Showing the window again forgets a refused close (the key on a window already showing shows
    // nothing new).
    Fire(form, "faciliades1");
    form.ConsolePart().Facilities().QueueFacilityCommand(54, Hex("0D 0A"), 0);
    EXPECT_FALSE(facilities->close());
    // hide() does not go through close, so the refused close stays pending until the key shows the
    // window again.
    facilities->hide();
    Fire(form, "faciliades1");
    // One tick sends the command, the next finds the queue empty; the window stays up because
    // showing it again dropped the pending close.
    timer.Fire();
    timer.Fire();
    EXPECT_TRUE(facilities->isVisible());
    // The window was made once and reused for every later key.
    EXPECT_EQ(Take(), std::vector<QString>{"make Facilidades"});
}

TEST_F(ConsoleDialogKeysTest, AKeyTypedOnAMonitoringWindowGoesToTheDialPad) {
    TMainForm& form = StartStation();
    RegisterConsoleWindows(form);
    WindowCalls calls;
    // Adds the fake monitoring windows, so the trunk view below can be opened.
    RegisterFakeWindows(form, calls);
    LinkUp(form);
    Fire(form, "TodosodTroncos1");
    QWidget* view = form.Views().View(MonitoringView::Troncos);
    ASSERT_NE(view, nullptr);
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(view, &seven);
    // The left arrow carries no text and does not reach the pad, so the number stays "7*".
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(view, &left);
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QApplication::sendEvent(view, &star);
    // Shown by ShowAndAppend, not by ShowPad, as typed characters arrive.
    EXPECT_TRUE(pad.shown);
    EXPECT_EQ(pad.number, "7*");
    // Takes the fixture's pad back out of the console.
    form.ConsolePart().SetDialWindow(nullptr);
}

} // namespace
} // namespace rudavi::test
