// The board picture in the program: "Placas" opens it on line at its place in settings section
// "Telas" and keeps it for the run; the boards the exchange reports in command 71, over a
// pseudo-terminal against the fake exchange, are drawn in it through the console's cell painter, and
// a report of the wrong length is refused and logged; the layout records it, puts it back at its
// default place and reopens it at the next link-up. Also: a reported type without a name keeps its
// name in the picture and the configuration report, apart from the boards dialog's labels.
#include "OnLineMainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/MonitorCell.h"
#include "editors/TAllPlacas.h"
#include "editors/TPlacas.h"
#include "link/PabxLink.h"
#include "report/TRelat.h"
#include "settings/TIniFile.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace rudavi::test {
namespace {

constexpr int kSlotStep = 23; // one slot under the other in a column
constexpr int kFirstSlot = 4; // the first frame's top left corner

QRect FrameOf(QWidget* view) {
    return view ? view->parentWidget()->geometry() : QRect();
}

// A picture of a window for a person to look at, when RUDAVI_GRAB_DIR names a folder.
void Grab(QWidget& window, const char* name) {
    if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
        window.grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + u'/' + QLatin1String(name) + ".png");
}

// The warnings of the link's dispatcher while it lives.
class DispatchWarnings {
public:
    DispatchWarnings() {
        logged().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (type == QtWarningMsg &&
                    QLatin1String(context.category) == QLatin1String("rudavi.link.dispatch"))
                    logged() << text;
            });
    }
    ~DispatchWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& logged() {
        static QStringList texts;
        return texts;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

class BoardsPictureWindowTest : public OnLineMainWindowFixture {
protected:
    BoardsPictureWindowTest() : OnLineMainWindowFixture({.size = {1000, 700}}) {}

    static TAllPlacas* Picture(TMainForm& form) {
        return dynamic_cast<TAllPlacas*>(form.Views().View(MonitoringView::AllPlacas));
    }
    // The colour inside slot s's frame while every slot stands in the first column.
    static QRgb Inside(const TAllPlacas& picture, int slot) {
        return picture.Picture().pixel(kFirstSlot + 1, kFirstSlot + kSlotStep * slot + 1);
    }
    static QRgb Cores(TMainForm& form, int entry) {
        return MonitorCell::CoresToRgb(form.Settings().Cores[size_t(entry)]) | 0xFF000000u;
    }
    // The configured types of the exchange's image, as command 71 would report them.
    QByteArray ConfiguredTypes(TMainForm& form) const {
        QByteArray types(16, '\0');
        for (int s = 0; s < 16; ++s) types[s] = char(form.Config().BoardType(s));
        return types;
    }
    TIniFile Ini() const { return TIniFile(Path("ini/rudavi.ini")); }
};

TEST_F(BoardsPictureWindowTest, PlacasOpensThePictureOnLineAtItsDefaultPlaceAndKeepsIt) {
    TMainForm& form = StartServer();
    QAction* item = form.MenuItem("Placas1");
    EXPECT_TRUE(item->property("built").toBool()) << "the picture is the program's own";
    form.Views().Placas1Click(); // no link: nothing
    EXPECT_EQ(form.Views().View(MonitoringView::AllPlacas), nullptr);
    LinkUp(form);
    // (The item itself is offered at an attendant's station only; the command acts on line.)
    form.Views().Placas1Click();
    TAllPlacas* picture = Picture(form);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(FrameOf(picture), QRect(764, 0, 176, 405));
    EXPECT_EQ(picture->Model().Rows(), 16);
    EXPECT_EQ(picture->windowTitle(), form.Lang().GetLangText(7, LangSection::PrgStts));
    EXPECT_FALSE(picture->windowTitle().isEmpty());
    form.Views().Placas1Click();
    EXPECT_EQ(Picture(form), picture) << "the same window on the second use";
    int pictures = 0;
    for (QMdiSubWindow* frame : form.MdiArea()->subWindowList())
        pictures += dynamic_cast<TAllPlacas*>(frame->widget()) != nullptr;
    EXPECT_EQ(pictures, 1);
    // Closing it empties the main window's slot at once.
    picture->parentWidget()->close();
    EXPECT_EQ(form.Views().View(MonitoringView::AllPlacas), nullptr);
    QApplication::processEvents();
}

TEST_F(BoardsPictureWindowTest, TheReportedBoardsReachThePictureAndAShortReportIsRefused) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.Views().Placas1Click();
    TAllPlacas* picture = Picture(form);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Model().Rows(), 16);
    ASSERT_NE(Cores(form, 1), Cores(form, 2));
    // Nothing reported yet: the picture stays blank.
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(Inside(*picture, 0), white);
    Grab(*picture->parentWidget(), "boards-picture-empty");

    // The exchange reports its configured boards, but an 8-trunk board where slot 2 has another.
    QByteArray reported = ConfiguredTypes(form);
    ASSERT_NE(form.Config().BoardType(2), 2);
    reported[2] = 2;
    ASSERT_TRUE(line.ExchangeSends(71, reported, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link()->BoardTypes()[2] == 2; }, kWindowLimitMs));
    const int slotCount = form.Config().BoardSlotCount();
    ASSERT_EQ(slotCount, 7);
    for (int s = 0; s < slotCount; ++s) {
        EXPECT_EQ(picture->Model().At(s).state, s == 2 ? 2 : 1) << s;
        EXPECT_EQ(Inside(*picture, s), Cores(form, s == 2 ? 2 : 1)) << s;
    }
    EXPECT_EQ(picture->Model().At(2).text, form.Lang().GetLangText(3, LangSection::PrgCfgPl));
    EXPECT_EQ(picture->Picture().pixel(kFirstSlot + 70, kFirstSlot + 20), qRgb(0, 0, 0)) << "the frame";
    EXPECT_EQ(Inside(*picture, slotCount), white) << "no frame beyond the model's slots";
    Grab(*picture->parentWidget(), "boards-picture-differing");
    if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR")) // the first slots four times as large
        picture->Picture()
            .copy(0, 0, 170, 80)
            .scaled(680, 320)
            .save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + "/boards-picture-zoom.png");

    // 15 bytes are not the exchange's boards: they are logged and change nothing.
    const QImage before = picture->Picture().copy();
    DispatchWarnings warnings;
    ASSERT_TRUE(line.ExchangeSends(71, ConfiguredTypes(form).left(15), kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return !DispatchWarnings::logged().isEmpty(); }, kWindowLimitMs));
    EXPECT_TRUE(DispatchWarnings::logged().first().contains("15 bytes refused"))
        << DispatchWarnings::logged().first().toStdString();
    EXPECT_EQ(form.LinkControl().Link()->BoardTypes()[2], 2);
    EXPECT_EQ(picture->Picture(), before);

    // All 16 agreeing: every frame in the colour of agreement.
    ASSERT_TRUE(line.ExchangeSends(71, ConfiguredTypes(form), kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return picture->Model().At(2).state == 1; }, kWindowLimitMs));
    EXPECT_EQ(Inside(*picture, 2), Cores(form, 1));
    Grab(*picture->parentWidget(), "boards-picture-matching");
}

TEST_F(BoardsPictureWindowTest, TheBoardsDialogRedrawsTheShownPictureAsItCloses) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.Views().Placas1Click();
    TAllPlacas* picture = Picture(form);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(line.ExchangeSends(71, ConfiguredTypes(form), kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return picture->Model().At(1).state == 1; }, kWindowLimitMs));
    // Slot 1 becomes a 4-trunk board in the image; the exchange still reports the old one.
    const uint8_t reported = form.LinkControl().Link()->BoardTypes()[1];
    form.RunModal = [&](QDialog& dialog) {
        auto* boards = dynamic_cast<TPlacas*>(&dialog);
        EXPECT_NE(boards, nullptr);
        if (!boards) return 0;
        boards->show();
        const int entry = reported == 3 ? 1 : 2; // 8 or 4 trunks, other than reported
        boards->SlotList(1)->setCurrentIndex(entry);
        boards->OkButton()->click();
        return 1;
    };
    form.MenuItem("ConfiguraPlacas1")->trigger();
    ASSERT_NE(form.Config().BoardType(1), reported);
    EXPECT_EQ(picture->Model().At(1).state, 2);
    EXPECT_EQ(Inside(*picture, 1), Cores(form, 2));
}

TEST_F(BoardsPictureWindowTest, TheLayoutRecordsThePicturePutsItBackAndReopensIt) {
    TMainForm& form = StartServer("[Telas]\nP=1\nPh=99\nPw=300\nPl=12\nPt=34\n");
    LinkUp(form);
    // The link-up reopened it where it was: 99 high holds 3 rows.
    TAllPlacas* picture = Picture(form);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(FrameOf(picture), QRect(12, 34, 300, 99));
    EXPECT_EQ(picture->Model().Rows(), 3);
    // The default layout puts it back, with its rows.
    form.MenuItem("Default1")->trigger();
    EXPECT_EQ(FrameOf(picture), QRect(764, 0, 176, 405));
    EXPECT_EQ(picture->Model().Rows(), 16);
    picture->parentWidget()->setGeometry(40, 50, 330, 200);
    // The main window's close on line records it open and where it is.
    form.close();
    const TIniFile ini = Ini();
    EXPECT_TRUE(ini.ReadBool("Telas", "P", false));
    EXPECT_EQ(ini.ReadInteger("Telas", "Ph", -1), 200);
    EXPECT_EQ(ini.ReadInteger("Telas", "Pw", -1), 330);
    EXPECT_EQ(ini.ReadInteger("Telas", "Pl", -1), 40);
    EXPECT_EQ(ini.ReadInteger("Telas", "Pt", -1), 50);
}

TEST_F(BoardsPictureWindowTest, TheMainWindowGoesWithThePictureOpen) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.Views().Placas1Click();
    ASSERT_NE(Picture(form), nullptr);
    form_.reset();
    SUCCEED();
}

TEST_F(BoardsPictureWindowTest, AnUnnamedReportedTypeKeepsItsNameBesideTheBoardsDialogsLabels) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.Views().Placas1Click();
    TAllPlacas* picture = Picture(form);
    ASSERT_NE(picture, nullptr);
    // Type 14 has no board of its own: the exchange's report is named as the language file says.
    QByteArray reported = ConfiguredTypes(form);
    reported[0] = 14;
    ASSERT_TRUE(line.ExchangeSends(71, reported, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.LinkControl().Link()->BoardTypes()[0] == 14; }, kWindowLimitMs));
    EXPECT_EQ(picture->Model().At(0).text, QStringLiteral("Tipo 14"));
    form.MenuItem("CfgGeralPabx1")->trigger();
    auto* report = qobject_cast<TRelat*>(form.Views().ReportWindow());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(QString::fromUtf8(report->ReportText()).contains(QStringLiteral(" (Tipo 14)\r\n")));
    // The dialog's labels are texts of their own.
    QString label;
    form.RunModal = [&](QDialog& dialog) {
        auto* boards = dynamic_cast<TPlacas*>(&dialog);
        if (!boards) return 0;
        boards->show();
        label = boards->SlotLabel(0)->text();
        Grab(*boards, "boards-dialog-130");
        boards->CancelButton()->click();
        return 2;
    };
    form.MenuItem("ConfiguraPlacas1")->trigger();
    EXPECT_EQ(label, QStringLiteral("Posição 0:"));
}

} // namespace
} // namespace rudavi::test
