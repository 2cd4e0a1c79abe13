// The list windows' save, one table of the windows: the caption, the header and one line per row, each
// ended by CR LF, in the file the save dialog names (".txt" added), nothing on a cancelled dialog; and
// a write that fails at any step keeps the old file and says so with the file's name.
#include "BillingWindowSupport.h"

#include "billing/ListProgressWindow.h"
#include "billing/TBilhetagem.h"
#include "billing/TLigacoes.h"
#include "support/WriteFaults.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace rudavi::test {
namespace {

struct ListWindow {
    const char* name;
    // The calls of March the window lists.
    void (*fill)(WorkingTableFixture& data);
    // The window, saving its files through `steps`.
    std::unique_ptr<QWidget> (*open)(FakeBillingHost& host, FileSteps& steps);
    QPushButton* (*saveButton)(QWidget& window);
    // The file name the save dialog proposes, and how the file's header line starts.
    const char* proposed;
    const char* headerStart;
    // The file's whole text for what the window shows.
    QString (*expected)(QWidget& window);
};

const ListWindow kListWindows[] = {
    {
        "the calls per extension and account",
        [](WorkingTableFixture& data) {
            data.Name("201", QString(39, u'n').toLatin1().constData(), true); // "201 (nnn…)": 45 characters
            data.Add({.ramal = "201", .duracao = "00:02:00"});
            data.Add({.ramal = "202", .duracao = "00:01:00"});
        },
        [](FakeBillingHost& host, FileSteps& steps) -> std::unique_ptr<QWidget> {
            return std::make_unique<TLigacoes>(host, nullptr, steps);
        },
        [](QWidget& window) { return static_cast<TLigacoes&>(window).Button3; },
        "Ligações por ramal e conta.txt",
        "Ramal / Conta",
        [](QWidget& window) {
            // The label longer than its column is cut to forty columns in the file.
            EXPECT_EQ(static_cast<TLigacoes&>(window).Cell(0, 1).size(), 45);
            return QString("Ligações por ramal e conta\r\n"
                           "Ramal / Conta" +
                           QString(27, u' ') + "Duração\r\n" + "201 (" + QString(35, u'n') + "00:02:00\r\n" +
                           "202" + QString(37, u' ') + "00:01:00\r\n");
        },
    },
    {
        "the billing list",
        &AddSixCalls,
        [](FakeBillingHost& host, FileSteps& steps) -> std::unique_ptr<QWidget> {
            return std::make_unique<TBilhetagem>(host, nullptr, steps);
        },
        [](QWidget& window) { return static_cast<TBilhetagem&>(window).Button4; },
        "Bilhetagem.txt",
        " R   Tr CC Data       InícioDuração  Tempo  Número",
        [](QWidget& window) {
            const auto& list = static_cast<TBilhetagem&>(window);
            EXPECT_EQ(list.Lines().size(), 6);
            QString text = "Bilhetagem\r\n" + list.HeaderLine() + "\r\n";
            for (const QString& line : list.Lines()) text += line + "\r\n";
            return text;
        },
    },
};

// One window of the table over its calls, with the save dialog and the boxes scripted; its files reach
// the disk through `steps`, which outlive it.
struct OpenListWindow {
    explicit OpenListWindow(const ListWindow& kind, FileSteps& steps = RealFileSteps()) {
        kind.fill(data);
        data.SelectMarch();
        window = kind.open(host, steps);
        window->show();
    }
    WorkingTableFixture data;
    FakeBillingHost host{data};
    std::unique_ptr<QWidget> window;
};

TEST(ListWindowSaveTest, SaveWritesCaptionHeaderAndLinesEndedByCrLf) {
    for (const ListWindow& kind : kListWindows) {
        SCOPED_TRACE(kind.name);
        OpenListWindow f(kind);
        const QString path = QDir(f.data.dir.path()).filePath("lista");
        f.host.saveAnswers.push_back(path);
        kind.saveButton(*f.window)->click();
        ASSERT_EQ(f.host.asked.size(), 1u);
        EXPECT_EQ(f.host.asked[0].proposed, kind.proposed);
        EXPECT_EQ(f.host.asked[0].filter, "*.txt|*.txt");
        QFile file(path + ".txt");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_EQ(text, kind.expected(*f.window));
        EXPECT_TRUE(
            text.section(QStringLiteral("\r\n"), 1, 1).startsWith(QString::fromUtf8(kind.headerStart)));
        EXPECT_TRUE(f.host.prompts.boxes.empty());
        // A cancelled dialog writes nothing.
        kind.saveButton(*f.window)->click();
        EXPECT_EQ(f.host.asked.size(), 2u);
        EXPECT_TRUE(f.host.prompts.boxes.empty());
    }
}

TEST(ListWindowSaveTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    for (const ListWindow& kind : kListWindows) {
        for (const WriteFaultCase& fault : kWriteFaults) {
            SCOPED_TRACE(std::string(kind.name) + ": " + fault.name);
            FaultyFileSteps injected(fault.step, fault.afterBytes, fault.error);
            OpenListWindow f(kind, injected);
            const QString path = QDir(f.data.dir.path()).filePath("lista.txt");
            {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            f.host.saveAnswers.push_back(path);
            kind.saveButton(*f.window)->click();
            EXPECT_EQ(injected.Hits(), 1);
            ASSERT_EQ(f.host.prompts.boxes.size(), 1u);
            EXPECT_EQ(f.host.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
            EXPECT_EQ(f.host.prompts.boxes[0].text, f.host.Text(52).arg(path));
            EXPECT_TRUE(f.host.prompts.boxes[0].text.contains(path));
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "old");
        }
    }
}

// The saved file's last step waits for the disk (a long month's file is tens of megabytes): the window
// goes on answering meanwhile, and a Cancel then comes too late to stop it. The disk is held until the
// window's own event loop lets it go; a sync made on the window's thread would never be let go, and is
// given up after some seconds.
TEST(ListWindowSaveTest, TheWindowAnswersWhileTheSavedFileReachesTheDisk) {
    for (const ListWindow& kind : kListWindows) {
        SCOPED_TRACE(kind.name);
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false, letGo = false, gaveUp = false;
        FaultyFileSteps slowDisk(FaultyFileSteps::Step::Flush, [&] {
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            gaveUp = !changed.wait_for(lock, std::chrono::seconds(5), [&] { return letGo; });
        });
        OpenListWindow f(kind, slowDisk);
        const QString path = QDir(f.data.dir.path()).filePath("lista.txt");
        f.host.saveAnswers.push_back(path);
        QTimer window;
        bool cancelOff = false;
        QObject::connect(&window, &QTimer::timeout, [&] {
            {
                const std::lock_guard lock(mutex);
                if (!holding || letGo) return;
            }
            // Past this point the new file takes the old one's place: Cancel and Escape do nothing.
            if (auto* progress = f.window->findChild<ListProgressWindow*>()) {
                cancelOff = !progress->Cancel->isEnabled();
                progress->Cancel->click();
                progress->reject();
            }
            const std::lock_guard lock(mutex);
            letGo = true;
            changed.notify_all();
        });
        window.start(1);
        kind.saveButton(*f.window)->click();
        EXPECT_EQ(slowDisk.Hits(), 1);
        EXPECT_FALSE(gaveUp) << "the window's thread stopped while the file was synced";
        EXPECT_TRUE(letGo);
        EXPECT_TRUE(cancelOff);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), kind.expected(*f.window));
        EXPECT_TRUE(f.host.prompts.boxes.empty());
    }
}

} // namespace
} // namespace rudavi::test
