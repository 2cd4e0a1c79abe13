// The report window offscreen: a press builds the report, writes its file whole in the program folder
// and shows it; a file that cannot be written is named in a box, the old file stays, and the window
// shows the report it built. Closing gives the report menu back. A grab of the window is kept as a PNG
// when RUDAVI_REPORT_GRAB names a file.
#include "report/TRelat.h"

#include "ReportTestSupport.h"
#include "config/Prompts.h"
#include "report/ReportWindowHost.h"
#include "support/WriteFaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace rudavi {
namespace {

// Stands in for the host's boxes. Each box text goes into shown, and Error also records its
// caption and whether an override cursor was set while it ran. Question always answers no.
// cursorDuringBox starts true, so an EXPECT_FALSE on it also fails when Error was never called.
struct RecordedBoxes : Prompts {
    void Information(const QString& text, const QString&) override { shown.push_back(text); }
    void Warning(const QString& text, const QString&) override { shown.push_back(text); }
    void Error(const QString& text, const QString& caption) override {
        shown.push_back(text);
        cursorDuringBox = QApplication::overrideCursor() != nullptr;
        captions.push_back(caption);
    }
    bool Question(const QString&, const QString&) override { return false; }
    std::vector<QString> shown;
    std::vector<QString> captions;
    bool cursorDuringBox = true;
};

// Host for the window under test. It lends the config by reference, takes texts from
// test::KeyTexts, reports no board types and puts every report file in folder_. It counts closes
// and joins the key texts passed on to it.
class FakeReportHost : public ReportWindowHost {
public:
    // config is kept by reference, so it must outlive the host. The fixture meets this by
    // declaring config_ before host_.
    FakeReportHost(const PabxConfig& config, QString folder) : config_(config), folder_(std::move(folder)) {}

    const PabxConfig& Config() const override { return config_; }
    QString LangText(int number, LangSection section) const override { return texts_(number, section); }
    std::optional<ReportContext::BoardTypes> ReportedBoardTypes() const override { return std::nullopt; }
    // Joins the name onto the folder: "/tmp/x" with "troncos.config" gives
    // "/tmp/x/troncos.config". That is why the tests find the file through dir_.filePath.
    QString ReportFilePath(const QString& fileName) const override {
        return QDir(folder_).filePath(fileName);
    }
    Prompts& Boxes() override { return boxes; }
    void ReportWindowClosed() override { ++closed; }
    void ReportKeyPress(const QString& key) override { keys += key; }

    RecordedBoxes boxes;
    int closed = 0;
    QString keys;

private:
    const PabxConfig& config_;
    QString folder_;
    ReportTextLookup texts_ = test::KeyTexts();
};

// An unreadable file gives "<missing>" rather than empty bytes, so it can never equal a report.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Turns report bytes into what the box holds. CRLF becomes LF and the last character is dropped,
// so "A\r\nB\r\n" becomes "A\nB\n" and then "A\nB".
QString Shown(const QByteArray& report) {
    QString text = QString::fromUtf8(report);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.chop(1);
    return text;
}

// Member order matters. host_ needs dir_'s path and a reference to config_, so both are built
// first.
class TRelatTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    PabxConfig config_ = test::BlankConfig(200);
    FakeReportHost host_{config_, dir_.path()};
};

TEST_F(TRelatTest, EachButtonWritesItsFileAndShowsIt) {
    const struct {
        int button;
        ReportKind kind;
        const char* file;
        const char* caption;
    } rows[] = {
        {7, ReportKind::Full, "configuracao.config", "Relat#134"},
        {1, ReportKind::Trunks, "troncos.config", "Relat#0"},
        {2, ReportKind::TrunkGroups, "feixes.config", "Relat#6"},
        {3, ReportKind::Extensions, "ramais.config", "Relat#23"},
        {4, ReportKind::Groups, "grupos.config", "Relat#38"},
        {5, ReportKind::General, "geral.config", "Relat#48"},
        {6, ReportKind::Carrier, "operadora.config", "Relat#91"},
    };
    // One shown window is reused for every row. Each press must therefore move the checked button
    // and replace the title, text and file left by the row before.
    TRelat window(host_);
    window.show();
    // Built from the same config and texts the host lends, so BuildReportText gives exactly the
    // bytes the window should write.
    ReportContext context(config_, test::KeyTexts());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        window.PressReportButton(row.button);
        const QByteArray expected = BuildReportText(context, row.kind);
        EXPECT_EQ(ReadAll(dir_.filePath(row.file)), expected);
        EXPECT_EQ(window.ReportText(), expected);
        EXPECT_EQ(window.ListBox1()->toPlainText(), Shown(expected));
        EXPECT_EQ(window.windowTitle(), QString::fromLatin1(row.caption));
        // Exactly one button is checked, the one just pressed; b is printed with any failure.
        for (int b = 1; b <= 7; ++b) EXPECT_EQ(window.ToolButton(b)->isChecked(), b == row.button) << b;
    }
    // After all seven presses no box was shown and no busy cursor was left set.
    EXPECT_TRUE(host_.boxes.shown.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Nothing but the seven reports in the folder: no temporary file stays behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 7);
}

TEST_F(TRelatTest, HintsComeFromTheMenuTextsWithoutTheAccessMark) {
    TRelat window(host_);
    window.show();
    // Each pair is a button and the number of the Menu text its tooltip must equal.
    const int hints[][2] = {{7, 105}, {1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 15}};
    for (const auto& [button, text] : hints)
        EXPECT_EQ(window.ToolButton(button)->toolTip(), QStringLiteral("Menu#%1").arg(text));
}

TEST_F(TRelatTest, TheBoxUsesAFixedPitchFontAndKeepsLinesWhole) {
    // The window is never shown; these properties are set when it is built.
    TRelat window(host_);
    EXPECT_TRUE(window.ListBox1()->isReadOnly());
    EXPECT_EQ(window.ListBox1()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(window.ListBox1()->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(window.ListBox1()->font().pixelSize(), 13);
}

TEST_F(TRelatTest, AButtonAlreadyDownRunsItsReportAgain) {
    TRelat window(host_);
    window.PressReportButton(1);
    const QString path = dir_.filePath("troncos.config");
    // The file is removed so the click has to write it again. The click goes to a button already
    // down, which must stay checked and rerun its report rather than toggle off.
    ASSERT_TRUE(QFile::remove(path));
    window.ToolButton(1)->click();
    EXPECT_TRUE(window.ToolButton(1)->isChecked());
    EXPECT_EQ(ReadAll(path), window.ReportText());
}

TEST_F(TRelatTest, AnExistingFileHoldingJunkIsReplacedWhole) {
    const QString path = dir_.filePath("troncos.config");
    {
        QFile junk(path);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        // The junk, 200000 bytes, is far longer than the report. An exact match afterwards proves
        // no tail of it survives past the new end.
        junk.write(QByteArray(200000, 'x'));
    }
    TRelat window(host_);
    window.PressReportButton(1);
    EXPECT_EQ(ReadAll(path), window.ReportText());
    EXPECT_TRUE(window.ReportText().startsWith("Relat#0\r\n\r\n"));
}

TEST_F(TRelatTest, AFileThatCannotBeWrittenIsNamedAndTheOldOneStays) {
    const QString path = dir_.filePath("troncos.config");
    const QByteArray old = "an older trunks report";
    for (const auto& fault : test::kWriteFaults) {
        SCOPED_TRACE(fault.name);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(old);
        }
        // host_ outlives each round, so the box list is emptied before every fault.
        host_.boxes.shown.clear();
        test::FaultyFileSteps injected(fault.step, fault.afterBytes, fault.error);
        // The window takes the injected file steps, so the fault hits the report's own write.
        TRelat window(host_, nullptr, injected);
        window.PressReportButton(1);
        // One press reaches the faulty step exactly once, the old bytes stay, and a single box
        // names the failure.
        EXPECT_EQ(injected.Hits(), 1);
        EXPECT_EQ(ReadAll(path), old);
        ASSERT_EQ(host_.boxes.shown.size(), 1u);
        // The report's sentence, the file and the system's own reason; the writer's English words stay
        // in the log.
        EXPECT_EQ(host_.boxes.shown[0],
                  QStringLiteral("Relat#137\n") + path + u'\n' + test::ErrorReason(fault.error));
        // The busy cursor must already be gone when the error box opens.
        EXPECT_FALSE(host_.boxes.cursorDuringBox);
        // The window shows the report it built, not the old file.
        ReportContext context(config_, test::KeyTexts());
        EXPECT_EQ(window.ListBox1()->toPlainText(), Shown(BuildReportText(context, ReportKind::Trunks)));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(TRelatTest, ClosingGivesTheMenuBackOnceAndKeysGoToTheMainWindow) {
    TRelat window(host_);
    window.show();
    window.PressReportButton(7);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    // A key typed into the text box reaches the host as its text, "5".
    QApplication::sendEvent(window.ListBox1(), &key);
    EXPECT_EQ(host_.keys, QStringLiteral("5"));
    window.close();
    // Closing calls ReportWindowClosed once.
    EXPECT_EQ(host_.closed, 1);
}

TEST_F(TRelatTest, GrabOfTheWindowWithAReport) {
    // A trunk is given a group so the grabbed report has more than the blank config.
    config_.SetTrunkAssociatedGroup(0, 3);
    TRelat window(host_);
    window.resize(645, 390);
    window.show();
    window.PressReportButton(1);
    const QPixmap picture = window.grab();
    // The grab has the size given to resize. It is saved only when the variable names a file.
    EXPECT_EQ(picture.size(), QSize(645, 390));
    const QString target = qEnvironmentVariable("RUDAVI_REPORT_GRAB");
    if (!target.isEmpty()) EXPECT_TRUE(picture.save(target, "PNG"));
}

} // namespace
} // namespace rudavi
