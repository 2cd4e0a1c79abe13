// Every window and dialog the program makes, offscreen, in Portuguese (the shipped language file), at
// its own size: no caption of a label, button, option or check box has less room than it asks for, and
// none lies outside the window that holds it. A window sized before its texts were in, or laid out for
// shorter English words, fails here with the name of the widget that is cut.
//
// The windows are found as the program makes them: the main window's window factory (every modal
// dialog, the console's windows, every monitoring view and board, the report window), the dialogs its
// menu commands open modally without a link (caught at the main window's modal run), the dialogs those
// open in turn, and the small windows of the shell made from their classes.
#include "MainWindowFixture.h"
#include "billing/ListProgressWindow.h"
#include "console/TDataHora.h"
#include "network/TComunicServer.h"
#include "shell/TAbreCom.h"
#include "shell/TCfg_Ini.h"
#include "shell/TMsgErro.h"
#include "shell/TOpenModem.h"
#include "shell/TRingForm.h"
#include "shell/TSplash.h"
#include "support/BillingTable.h"
#include "support/ScriptedFileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <set>
#include <string>

namespace rudavi::test {
namespace {

// The captioned widgets of a shown window that are visible in it: each at least as large as its size
// hint (a label that wraps: as high as its text needs at its width) and inside its parent.
int checkedWindows = 0;  // the windows looked at, and in them
int checkedCaptions = 0; // the captioned widgets

void ExpectRoomForEveryCaption(QWidget& window, const std::string& name) {
    SCOPED_TRACE(name);
    ++checkedWindows;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        QString text;
        if (const auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (const auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        if (text.isEmpty()) continue;
        ++checkedCaptions;
        const std::string what = w->metaObject()->className() + std::string(" ") +
                                 w->objectName().toStdString() + " \"" + text.toStdString() + "\"";
        const QSize hint = w->sizeHint();
        const auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            EXPECT_GE(w->height(), w->heightForWidth(w->width())) << what;
        } else {
            EXPECT_GE(w->width(), hint.width()) << what;
            EXPECT_GE(w->height(), hint.height()) << what;
        }
        if (QWidget* parent = w->parentWidget())
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << what << " outside its parent";
    }
}

// RUDAVI_GRAB_DIR set: each window is saved there as a picture, named after its object.
void ShowAndCheck(QWidget& window, const std::string& name) {
    window.show();
    QApplication::processEvents();
    ExpectRoomForEveryCaption(window, name);
    const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    if (!dir.isEmpty() && !window.objectName().isEmpty())
        window.grab().save(dir + u'/' + window.objectName() + QStringLiteral(".png"));
}

class WindowRoomTest : public MainWindowFixture {
protected:
    TMainForm& StartStation() {
        SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\n");
        // A billing file with a month, so that the billing queries open their chooser.
        TDaoDatabase billing;
        billing.CreateMdbFile(Path("B2009.mdb"));
        billing.SetDatabase(Path("B2009.mdb"));
        billing.SetConnected(true);
        CreateBillingTable(billing, QStringLiteral("março"));
        billing.SetConnected(false);
        TMainForm& form = Start();
        form.SetFileDialogs(&files_);
        // Every modal dialog is checked as it shows, then cancelled; the settings dialog opens its own
        // (the function keys, the modem, the station table's login) in turn.
        form.RunModal = [this, &form](QDialog& dialog) {
            const std::string name =
                dialog.metaObject()->className() + std::string(" ") + dialog.objectName().toStdString();
            ShowAndCheck(dialog, name);
            modals_.insert(dialog.metaObject()->className());
            if (auto* settings = qobject_cast<TCfg_Ini*>(&dialog); settings && !insideSettings_) {
                insideSettings_ = true;
                settings->Button3Click();
                settings->Button4Click();
                settings->Button6Click();
                insideSettings_ = false;
            }
            dialog.hide();
            (void)form;
            return static_cast<int>(QDialog::Rejected);
        };
        form.show();
        QApplication::processEvents();
        return form;
    }

    ScriptedFileDialogs files_;
    std::set<std::string> modals_;
    bool insideSettings_ = false;
};

TEST_F(WindowRoomTest, EveryWindowShowsItsCaptionsWholeInPortuguese) {
    TMainForm& form = StartStation();
    ShowAndCheck(form, "the main window");
    WindowFactory& factory = form.Windows();

    // The modal dialogs of the factory, every one.
    for (int n = 0; n <= static_cast<int>(ModalDialog::MensagemMusica); ++n) {
        const auto kind = static_cast<ModalDialog>(n);
        SCOPED_TRACE(n);
        ASSERT_TRUE(factory.CanMakeDialog(kind));
        MadeDialog made = factory.MakeDialog(kind, &form);
        ASSERT_TRUE(made);
        ShowAndCheck(*made.window, made.window->metaObject()->className());
    }
    // The console's windows kept for the run.
    for (const ConsoleWindow kind : {ConsoleWindow::Facilidades, ConsoleWindow::Agenda}) {
        ASSERT_TRUE(factory.CanMakeWindow(kind));
        QWidget* window = factory.MakeWindow(kind, &form);
        ASSERT_NE(window, nullptr);
        ShowAndCheck(*window, window->metaObject()->className());
        window->close();
    }
    // Every monitoring view and board, and the report window.
    for (int n = 0; n <= static_cast<int>(MonitoringView::TrunkGroupBoard); ++n) {
        const auto view = static_cast<MonitoringView>(n);
        ASSERT_TRUE(factory.CanMakeView(view));
        std::unique_ptr<QWidget> window(factory.MakeView({view, 0, false}));
        ASSERT_NE(window, nullptr);
        ShowAndCheck(*window, window->metaObject()->className());
    }
    ASSERT_TRUE(factory.CanMakeReportWindow());
    std::unique_ptr<QWidget> report(factory.MakeReportWindow().window);
    ShowAndCheck(*report, "the report window");

    // The dialogs the menu commands open modally without a link, and the windows they open.
    std::set<QWidget*> seen;
    for (const char* item :
         {"ConfiguraRudavi1", "sobre1", "ConfiguraPlacas1", "TroncoseFeixes1", "RamaiseGrupos1", "Opes1",
          "Operadora1", "bilhetagem1", "consulta1", "Histograma1", "Ligaes1", "internet1", "Ks1"}) {
        SCOPED_TRACE(item);
        QAction* action = form.MenuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        if (action->isEnabled()) action->trigger();
        QApplication::processEvents();
        // A window the command opened without modality: in the main window's area, or one of its own.
        QWidgetList opened;
        for (QMdiSubWindow* sub : form.MdiArea()->subWindowList()) opened << sub->widget();
        opened << QApplication::topLevelWidgets();
        for (QWidget* window : opened) {
            if (!window || !window->isVisible() || window == &form || seen.count(window)) continue;
            seen.insert(window);
            ExpectRoomForEveryCaption(*window, std::string(item) + ": " + window->metaObject()->className());
        }
    }
    for (const char* expected : {"rudavi::TCfg_Ini", "rudavi::TModemDlg", "rudavi::TPrgTecla"})
        EXPECT_EQ(modals_.count(expected), 1u) << expected << " was not opened";

    // The shell's small windows, made from their classes.
    const LangText& lang = form.Lang();
    TAbreCom abreCom(lang, &form);
    ShowAndCheck(abreCom, "TAbreCom");
    TOpenModem openModem(lang.GetLangText(14, static_cast<int>(LangSection::Modem)), &form);
    ShowAndCheck(openModem, "TOpenModem");
    TOpenModem dialling(
        lang.GetLangText(14, static_cast<int>(LangSection::Modem)), lang.GetLangText(2, LangSection::GMss),
        [] {}, &form);
    dialling.setObjectName(QStringLiteral("OpenModemDialling")); // its own picture
    ShowAndCheck(dialling, "TOpenModem with Cancel");
    TRingForm ring(lang, &form);
    ShowAndCheck(ring, "TRingForm");
    TMsgErro error(lang, &form);
    ShowAndCheck(error, "TMsgErro");
    const auto texts = [&lang](int number, LangSection section) { return lang.GetLangText(number, section); };
    TComunicServer serverWait(texts, &form);
    ShowAndCheck(serverWait, "TComunicServer");
    TDataHora datePicker(texts, prompts_, &form);
    ShowAndCheck(datePicker, "TDataHora");
    // The progress of a long print-out or saved list, with its longest texts.
    // lang-texts: Bilhetagem 71, 72
    for (const int text : {71, 72}) {
        ListProgressWindow progress(&form, lang.GetLangText(2, LangSection::GMss));
        progress.Label->setText(lang.GetLangText(text, LangSection::Bilhetagem).arg(241500).arg(241500));
        ShowAndCheck(progress, "ListProgressWindow");
    }
    // The splash at the start, with its loading text (the about box above is the same window).
    TSplash splash(Folder(), QStringLiteral(RUDAVI_BIN_DIR "/pictures/splash.jpg"));
    ShowAndCheck(splash, "TSplash at the start");
    // What was looked at: a window that stopped being found would go unnoticed otherwise.
    EXPECT_GE(checkedWindows, 57);
    EXPECT_GE(checkedCaptions, 400);
}

} // namespace
} // namespace rudavi::test
