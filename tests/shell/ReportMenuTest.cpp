// The Reports menu of the main window with the program's own report window: a choice opens one
// window in the MDI area and presses its button, the menu is not offered while the window is open and
// comes back when it closes; the report files land in the program folder; the board list takes the
// types the exchange reported over the link.
#include "GrabPictures.h"
#include "MainWindowFixture.h"
#include "link/PabxLink.h"
#include "report/TRelat.h"
#include "support/LinkStates.h"
#include "support/NullLinkHost.h"
#include "support/OlderLanguageFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>

namespace rudavi::test {
namespace {

class ReportMenuTest : public MainWindowFixture {
protected:
    TMainForm& StartStation() {
        SetUpStation();
        return Start();
    }
    QByteArray ReadAll(const QString& relative) const {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static TRelat* Report(TMainForm& form) { return qobject_cast<TRelat*>(form.Views().ReportWindow()); }
    static bool ReportsOffered(TMainForm& form) { return form.MenuItem("Relatrios1")->isEnabled(); }
    // The frames the MDI area frees on close go at the next turn of the event loop.
    static void FreeClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SinkPort port_;
};

TEST_F(ReportMenuTest, AChoiceOpensOneWindowAndClosingItGivesTheMenuBack) {
    TMainForm& form = StartStation();
    ASSERT_TRUE(ReportsOffered(form));
    ASSERT_EQ(form.Views().ReportWindow(), nullptr);

    form.MenuItem("CfgTroncos1")->trigger();
    QPointer<TRelat> first = Report(form);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(ReportsOffered(form));
    EXPECT_TRUE(first->ToolButton(1)->isChecked());
    EXPECT_EQ(first->windowTitle(), form.Lang().GetLangText(0, LangSection::Relat));
    EXPECT_FALSE(first->ReportText().isEmpty());
    EXPECT_EQ(ReadAll("troncos.config"), first->ReportText());

    // Another choice while it is open uses the same window.
    form.MenuItem("CfgFull1")->trigger();
    EXPECT_EQ(Report(form), first.data());
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(first->ToolButton(7)->isChecked());
    EXPECT_FALSE(first->ToolButton(1)->isChecked());
    EXPECT_EQ(ReadAll("configuracao.config"), first->ReportText());
    EXPECT_FALSE(ReportsOffered(form));

    // The user closes the window's frame.
    form.MdiArea()->subWindowList().at(0)->close();
    EXPECT_TRUE(ReportsOffered(form));
    FreeClosedWindows();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(form.Views().ReportWindow(), nullptr);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());

    // The next choice makes a new window.
    form.MenuItem("CfgGrupos1")->trigger();
    TRelat* second = Report(form);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->ToolButton(4)->isChecked());
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(ReportsOffered(form));
    EXPECT_EQ(ReadAll("grupos.config"), second->ReportText());
}

// The window opens at the size its tool bar and report lines are laid out for, not at the few pixels
// of its controls' minimum.
TEST_F(ReportMenuTest, TheReportWindowOpensAtItsReadableSize) {
    TMainForm& form = StartStation();
    form.resize(1024, 768);
    form.show();
    form.MenuItem("CfgFull1")->trigger();
    TRelat* report = Report(form);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->size(), QSize(645, 390));
    if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(form.grab().save(dir + QStringLiteral("/report-window.png")));
    }
}

TEST_F(ReportMenuTest, ClosingAllWindowsClosesTheReportAndOffersTheMenuAgain) {
    TMainForm& form = StartStation();
    form.MenuItem("CfgGeralPabx1")->trigger();
    ASSERT_NE(Report(form), nullptr);
    ASSERT_FALSE(ReportsOffered(form));
    form.Views().FechaTudo1Click();
    FreeClosedWindows();
    EXPECT_EQ(form.Views().ReportWindow(), nullptr);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(ReportsOffered(form));
}

TEST_F(ReportMenuTest, TheMainWindowGoesWithItsReportWindowOpen) {
    TMainForm& form = StartStation();
    form.MenuItem("CfgOperadora1")->trigger();
    ASSERT_NE(Report(form), nullptr);
    form_.reset();
    SUCCEED();
}

TEST_F(ReportMenuTest, TheBoardListTakesTheTypesTheExchangeReported) {
    TMainForm& form = StartStation();
    const QString slot0 = QStringLiteral("\nP0: ") +
                          form.Lang().GetLangText(form.Config().BoardType(0) + 1, LangSection::PrgCfgPl);
    const QString reported = form.Lang().GetLangText(4 + 1, LangSection::PrgCfgPl);

    // Without a link object only the configured types are listed.
    form.MenuItem("CfgGeralPabx1")->trigger();
    const QString without = QString::fromUtf8(Report(form)->ReportText());
    EXPECT_TRUE(without.contains(slot0 + QStringLiteral("\r\n"))) << without.toStdString();
    EXPECT_FALSE(without.contains(slot0 + QStringLiteral(" (")));

    // The link object exists (all 255 as made); slot 0 reported as an E1 board.
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port_, 5));
    form.MenuItem("CfgGeralPabx1")->trigger();
    EXPECT_EQ(QString::fromUtf8(Report(form)->ReportText()), without);
    std::array<uint8_t, 16> boards = form.LinkControl().Link()->BoardTypes();
    boards[0] = 4;
    TakeBoardTypes(*form.LinkControl().Link(), boards);
    form.MenuItem("CfgGeralPabx1")->trigger();
    const QString with = QString::fromUtf8(Report(form)->ReportText());
    EXPECT_TRUE(with.contains(slot0 + QStringLiteral(" (") + reported + QStringLiteral(")\r\n")))
        << with.toStdString();
}

// The installation's own language file, kept from an older version, put in place while the program runs:
// the labels it lacks are the shipped texts, and the configuration report reads as on the shipped file.
TEST_F(ReportMenuTest, AnOlderLanguageFileReadWhileRunningGivesTheReportTheShippedLabels) {
    shippedDir_ = QStringLiteral(RUDAVI_SOURCE_DIR "/data");
    TMainForm& form = StartStation();
    const QByteArray shipped = ReadAll("ini/lang_por.ini");
    form.MenuItem("CfgFull1")->trigger();
    ASSERT_NE(Report(form), nullptr);
    const QString whole = Report(form)->ReportText();
    // Some of the labels the older file lacks are in the report.
    int labels = 0;
    for (int number = 138; number <= 145; ++number)
        labels += whole.contains(form.Lang().GetLangText(number, LangSection::Relat).trimmed()) ? 1 : 0;
    EXPECT_GT(labels, 0) << whole.toStdString();

    QFile file(Path("ini/lang_por.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(OlderLanguageFile(shipped));
    file.close();
    QCoreApplication::processEvents();
    for (int number = 138; number <= 145; ++number)
        EXPECT_FALSE(form.Lang().GetLangText(number, LangSection::Relat).isEmpty()) << number;
    form.MenuItem("CfgFull1")->trigger();
    ASSERT_NE(Report(form), nullptr);
    EXPECT_EQ(Report(form)->ReportText(), whole);
    EXPECT_EQ(ReadAll("configuracao.config"), whole);
    Report(form)->resize(900, 700);
    Grab(*Report(form), QStringLiteral("report-after-an-older-language-file"));
}

} // namespace
} // namespace rudavi::test
