// The full configuration report of an image of each model (72, 130 and 200) with the Portuguese texts,
// every table filled: the time to build it
// and write its file whole, against the time the report window takes to load the same finished text
// into its box and paint the first page (offscreen). The goal is that building and writing cost under
// 1.5 times the window's own loading: the formatter and the writers add no more than half again what
// showing the text costs, for each model. The counters give both in milliseconds and their ratio beside
// the goal, with the build and
// the write (the file is flushed to disk before it takes its name, so the write is mostly the disk's
// time) apart; a second benchmark times the whole press of the window's button (build, write, load).
#include "BenchSupport.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "report/ReportSections.h"
#include "report/ReportWindowHost.h"
#include "report/TRelat.h"
#include "settings/AtomicFileWriter.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace rudavi;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// An image of the model with every table filled: numbered extensions in groups, trunks in trunk groups,
// prefixes, phone books, boards with an E1 board and carrier routing.
PabxConfig FullImage(int model) {
    PabxConfig config;
    config.SetModelLimits(model);
    config.SetFirstDigitMap(QStringLiteral("1 2 3 4 5 6 7 8 9 0 "));
    for (int slot = 0; slot + 1 < config.ExtensionCount(); ++slot) config.SetExtensionCode(slot + 1, slot);
    config.SetExtensionCode(0, config.ExtensionCount() - 1);
    config.RebuildCodeIndex();
    for (int e = 0; e < config.ExtensionCount(); ++e) {
        config.SetExtensionGroup(e, e % 15);
        config.SetExtensionDayCategory(e, e % 11, e % 4);
        config.SetExtensionIntrusion(e, e % 2 ? 3 : 0);
        config.SetExtensionFlash(e, e % 2);
    }
    for (int t = 0; t < config.TrunkCount(); ++t) {
        config.SetTrunkEnabled(t, 1);
        config.SetTrunkAssociatedGroup(t, t % 11);
    }
    for (int g = 0; g < config.TrunkGroupCount(); ++g) {
        config.SetTrunkGroupDayAttendant(g, g % 4);
        config.SetTrunkGroupDirection(g, g % 3);
    }
    for (int g = 0; g < 3; ++g)
        for (int p = 0; p < 16; ++p) config.SetOutGroupPrefix(g, p, QString::number(10 * g + p));
    for (int g = 0; g < 15; ++g)
        for (int n = 0; n < 10; ++n)
            config.SetGroupAgendaNumber(g, n, QStringLiteral("1133%1").arg(g * 100 + n));
    for (int s = 0; s < config.BoardSlotCount(); ++s) config.SetBoardType(s, s == 0 ? 4 : 1 + s % 3);
    config.SetDigitalTrunkPublicNumber(0, 0, QStringLiteral("33224455"));
    config.SetDigitalTrunkAreaCode(0, 0, QStringLiteral("11"));
    config.SetRoutingEnabled(1);
    config.SetBusinessHour1(QStringLiteral("08:00"));
    config.SetBusinessHour2(QStringLiteral("12:00"));
    config.SetBusinessHour3(QStringLiteral("13:30"));
    config.SetBusinessHour4(QStringLiteral("18:00"));
    for (int c = 0; c < 3; ++c) config.SetCarrierCode(c, 15 + 6 * c);
    return config;
}

// The shipped Portuguese language file, read from the source tree.
const LangText& Portuguese() {
    static const LangText texts(ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0);
    return texts;
}

class SilentBoxes : public Prompts {
public:
    void Information(const QString&, const QString&) override { ++boxes; }
    void Warning(const QString&, const QString&) override { ++boxes; }
    void Error(const QString&, const QString&) override { ++boxes; }
    bool Question(const QString&, const QString&) override { return false; }
    int boxes = 0;
};

class BenchHost : public ReportWindowHost {
public:
    BenchHost(const PabxConfig& config, QString folder) : config_(config), folder_(std::move(folder)) {}
    const PabxConfig& Config() const override { return config_; }
    QString LangText(int number, LangSection section) const override {
        return Portuguese().GetLangText(number, section);
    }
    std::optional<ReportContext::BoardTypes> ReportedBoardTypes() const override { return std::nullopt; }
    QString ReportFilePath(const QString& fileName) const override {
        return QDir(folder_).filePath(fileName);
    }
    Prompts& Boxes() override { return boxes; }
    void ReportWindowClosed() override {}
    void ReportKeyPress(const QString&) override {}
    SilentBoxes boxes;

private:
    const PabxConfig& config_;
    QString folder_;
};

// What the window does with a finished report: one line per report line, then the first page painted.
void LoadIntoWindow(TRelat& window, const QByteArray& report) {
    QString shown = QString::fromUtf8(report);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(u'\n')) shown.chop(1);
    window.ListBox1()->setPlainText(shown);
    window.repaint();
}

// Build and write, then load, in each iteration; the iteration time is their sum.
void FullReportBuildWriteAndLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const PabxConfig config = FullImage(static_cast<int>(state.range(0)));
    BenchHost host(config, dir.path());
    TRelat window(host);
    window.resize(645, 390);
    window.show();
    QApplication::processEvents();
    const QString path = dir.filePath(QStringLiteral("configuracao.config"));
    double build = 0;
    double buildWrite = 0;
    double load = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ReportContext context(config, [](int number, LangSection section) {
            return Portuguese().GetLangText(number, section);
        });
        const QByteArray report = BuildReportText(context, ReportKind::Full);
        const Clock::time_point built = Clock::now();
        if (!AtomicFileWriter::WriteWhole(path, report, nullptr, AtomicFileWriter::kOrdinaryFileMode))
            state.SkipWithError("the report file could not be written");
        const Clock::time_point written = Clock::now();
        LoadIntoWindow(window, report);
        const Clock::time_point loaded = Clock::now();
        build += Milliseconds(built - start);
        buildWrite += Milliseconds(written - start);
        load += Milliseconds(loaded - written);
        bytes = report.size();
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_write_ms"] = buildWrite / n;
    state.counters["build_ms"] = build / n;
    state.counters["write_ms"] = (buildWrite - build) / n;
    state.counters["load_ms"] = load / n;
    state.counters["ratio"] = load > 0 ? buildWrite / load : 0;
    state.counters["ratio_goal"] = 1.5;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FullReportBuildWriteAndLoad)
    ->Arg(72)
    ->Arg(130)
    ->Arg(200)
    ->ArgName("model")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole press of the window's button for the full report, as the user sees it.
void FullReportButtonPress(benchmark::State& state) {
    QTemporaryDir dir;
    const PabxConfig config = FullImage(200);
    BenchHost host(config, dir.path());
    TRelat window(host);
    window.resize(645, 390);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.PressReportButton(7);
        window.repaint();
    }
    if (host.boxes.boxes != 0) state.SkipWithError("the report window showed a box");
}
BENCHMARK(FullReportButtonPress)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
