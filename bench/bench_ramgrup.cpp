// The extensions-and-groups window on a model-200 image: one option applied to every one of the 201
// numbers chosen in the multi-selection, while on line (each written number's cell goes idle and is
// redrawn on the extensions window and on each of the 15 hunt-group boards) against the same apply
// off line (nothing redrawn). The monitoring windows are not in the program yet, so the views record
// each redraw they are asked for, as the console's stand-ins do. The window's opening time is given
// too.
#include "editors/TRamGrup.h"
#include "editors/TRangeDlg.h"

#include "config/Prompts.h"
#include "editors/EditorTestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <array>
#include <chrono>

namespace rudavi {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Counts the boxes: an apply that shows one was refused.
class CountingPrompts : public Prompts {
public:
    void Information(const QString&, const QString&) override { ++boxes; }
    void Warning(const QString&, const QString&) override { ++boxes; }
    void Error(const QString&, const QString&) override { ++boxes; }
    bool Question(const QString&, const QString&) override { return ++boxes, false; }
    bool Confirm(const QString&, const QString&) override { return ++boxes, false; }
    int boxes = 0;
};

// The main window's side of the editors: the state table and the recording monitoring views.
class BenchContext : public EditorContext {
public:
    explicit BenchContext(PabxConfig image) : config(std::move(image)) {}

    PabxConfig& Config() override { return config; }
    EditorLinkView Link() const override { return link; }
    QString GetLangText(int number, LangSection section) const override {
        return QStringLiteral("%1/%2").arg(static_cast<int>(section)).arg(number);
    }
    Prompts& EditorPrompts() override { return prompts; }
    int RunModal(QDialog& dialog) override {
        // The multi-selection answers with every number chosen.
        auto& range = static_cast<TRangeDlg&>(dialog);
        range.show();
        range.AllButton()->click();
        range.OkButton()->click();
        range.hide();
        return range.result();
    }
    void SetExtensionDisplayState(int code, uint32_t state) override {
        if (code >= 0 && code < static_cast<int>(states.size())) states[code] = state;
    }
    void SetTrunkDisplayState(int, uint32_t) override {}
    void RedrawExtension(int code) override {
        // The extensions window's cell, then the cell of each hunt-group board.
        for (QStringList& view : views) view << QStringLiteral("draw cell %1").arg(code);
    }
    void RedrawTrunk(int) override {}
    void SaveAllWindowPositions(bool) override {}
    void DrawBoardsPicture() override {}
    QString StationIdSetting() const override { return QStringLiteral("9"); }
    void StoreStationIdSetting(const QString&) override {}
    QString FileWriteErrorText(const QString& path, int) const override { return path; }
    bool ArgentSetting() const override { return false; }

    PabxConfig config;
    EditorLinkView link;
    CountingPrompts prompts;
    std::array<uint32_t, 201> states{};
    std::array<QStringList, 16> views;
};

// One Aplica of the hot line to all 201 numbers; the range is chosen outside the timing.
double ApplyToAll(TRamGrup& window) {
    window.RangeButton()->click();
    window.OptionButton(kExtHotLine, 2)->click();
    const auto t0 = Clock::now();
    window.ApplyButton()->click();
    return Seconds(t0);
}

void BM_ApplyToEveryNumber(benchmark::State& state) {
    BenchContext online(test::NumberedConfig(200, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    online.link.present = true;
    online.link.onLine = 1;
    BenchContext offline(online.config);
    TRamGrup onWindow(nullptr, online);
    TRamGrup offWindow(nullptr, offline);
    double onSeconds = 0;
    double offSeconds = 0;
    double openSeconds = 0;
    for (auto _ : state) {
        onSeconds += ApplyToAll(onWindow);
        offSeconds += ApplyToAll(offWindow);
        const auto t0 = Clock::now();
        TRamGrup opened(nullptr, offline);
        benchmark::DoNotOptimize(opened.NumberBox());
        openSeconds += Seconds(t0);
        for (QStringList& view : online.views) view.clear();
    }
    if (online.prompts.boxes + offline.prompts.boxes != 0) state.SkipWithError("a box was shown");
    if (online.config.Image() != offline.config.Image()) state.SkipWithError("the two images differ");
    int written = 0;
    for (int code = 0; code < 201; ++code)
        written += online.config.GetExtensionHotLine(online.config.SlotOfCode(code)) == 2;
    // Model 200 has 168 extensions: the other selected numbers have none and are skipped.
    if (written != online.config.ExtensionCount()) state.SkipWithError("not every extension was written");
    const double n = static_cast<double>(state.iterations());
    state.counters["written"] = written;
    state.counters["online_ms"] = 1000 * onSeconds / n;
    state.counters["offline_ms"] = 1000 * offSeconds / n;
    state.counters["ratio"] = offSeconds > 0 ? onSeconds / offSeconds : 0;
    state.counters["open_ms"] = 1000 * openSeconds / n;
}
BENCHMARK(BM_ApplyToEveryNumber)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rudavi

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
