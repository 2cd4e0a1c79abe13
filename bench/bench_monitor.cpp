// The monitoring windows under the exchange's status lists, offscreen, in the main window: the
// extensions, trunks, groups, queue and bundles windows and all 26 boards (15 hunt groups, 11
// bundles) open on a link that is on line, and command 31 frames carrying a record for every
// extension and every trunk - all busy, then all idle, so that every record changes a cell - applied
// through the dispatcher as the line hands them over (each list first rebuilds the hunt-group table
// and the open group boards).
//
// The windows are tiled in a grid over a large main window, so that each shows cells, and every round
// ends with the event loop run until it is idle: the cells the round changed are drawn then, as they are
// when the program goes back to its loop between two frames.
//
// The exchange is configured with its extensions spread over the 15 hunt groups and its trunks over the
// bundles, so that the frames change what every window and board shows; "windows_painted" counts the
// windows drawn in the timed rounds and "fewest_paints_per_window" the paints per round of the window
// drawn least.
//
// The queue window shows the attendant's queue, which the lists' event 24 carries for this station:
// each half has one such record, twenty calls waiting, then none. The groups and bundles windows show
// the configuration: they are drawn again from the image when the exchange acknowledges the link-up's
// status request, which re-reads the state tables from the image and redraws every window. Each round
// ends with that, and every other round the trunks of the odd bundles are out of service in the image,
// as an image read again after a change at the exchange gives, so that the bundles window changes; the
// request's frame is counted in the line time.
//
// BM_StatusListsWithEveryWindowOpen: "apply_ms" per round (the frames of both halves) and "paint_ms"
// (the event loop's turn after them, which draws the changed cells: "paints" paint events per round),
// against the time those frames take on the line at 38400 bit/s, ten bits a byte. Goal: "share" = (apply
// + paint) / line under 0.1, printed beside it as "share_goal": the windows keep up with the line with
// most of the PC's time to spare. Run it with --benchmark_repetitions=5: the goal holds in every run.
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/TDaoDatabase.h"
#include "link/PabxCommands.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/AtomicFileWriter.h"
#include "settings/ProgramFolder.h"
#include "shell/TMainForm.h"
#include "support/LinkStates.h"
#include "support/NullLinkHost.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

using namespace rudavi;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLineBitsPerSecond = 38400;
constexpr uint8_t kStatusList = 31;
constexpr uint8_t kStationAddress = 5;
// The events of the lists: an extension's call answered or its idle, a trunk's event 21 or its idle.
constexpr uint8_t kEventCallAnswered = 1;
constexpr uint8_t kEventExtensionIdle = 0;
constexpr uint8_t kEventTrunk21 = 21;
constexpr uint8_t kEventTrunkIdle = 17;
// The attendant queue: [station][named][2 bytes][20 queue places], the places extension slots or trunks
// after the extensions, 255 for an empty place.
constexpr uint8_t kEventAttendantQueue = 24;
constexpr int kQueuePlaces = 20;
constexpr uint8_t kEmptyQueuePlace = 255;
constexpr uint8_t kNobodyNamed = 254;

class SilentPrompts : public Prompts {
public:
    void Information(const QString&, const QString&) override {}
    void Warning(const QString&, const QString&) override {}
    void Error(const QString&, const QString&) override {}
    bool Question(const QString&, const QString&) override { return false; }
};

// Counts the paint events the widgets receive, and those of each monitoring window (a widget inside its
// subwindow of the main window's area).
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                    ++perWindow[sub];
                    break;
                }
        }
        return QObject::eventFilter(watched, event);
    }
    long long paints = 0;
    std::map<QMdiSubWindow*, long long> perWindow;
};

void MakeStation(const QString& root) {
    QDir().mkpath(root + "/ini");
    for (const char* name : {"lang.ini", "lang_por.ini"})
        QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name, root + "/ini/" + name);
    const layout::Image image = DefaultImage::Build(DefaultImage::Variant::Standard);
    // A configured exchange: its extensions spread over the 15 hunt groups and its trunks over the
    // bundles, so that every board has members whose state the frames change.
    PabxConfig config;
    config.SetImageBytes(
        QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
    config.SetModelLimits(130);
    for (int e = 0; e < config.ExtensionCount(); ++e) config.SetExtensionGroup(e, e % kHuntGroupBoardCount);
    for (int t = 0; t < config.TrunkCount(); ++t)
        config.SetTrunkAssociatedGroup(t, t % kTrunkGroupBoardCount);
    AtomicFileWriter::WriteWhole(root + "/ini/default.e2p", config.ImageBytes());
    QFile settings(root + "/ini/rudavi.ini");
    settings.open(QIODevice::WriteOnly);
    settings.write("[CFG]\nPabx=130\nLanguage=0\nrede=0\n");
    settings.close();
    TDaoDatabase net;
    net.CreateMdbFile(root + "/Net.mdb");
}

// The data of command 31 frames holding one record per item: each record [count][event][item ...] with
// as many items as fit the frame.
std::vector<QByteArray> ListFrames(uint8_t event, int items) {
    std::vector<QByteArray> frames;
    QByteArray data;
    int next = 0;
    while (next < items) {
        const int room = std::min(kMaxFrameData - int(data.size()) - 2, 200);
        if (room <= 0) {
            frames.push_back(data);
            data.clear();
            continue;
        }
        const int n = std::min(room, items - next);
        data.append(char(n + 1));
        data.append(char(event));
        for (int i = 0; i < n; ++i) data.append(char(next + i));
        next += n;
    }
    if (!data.isEmpty()) frames.push_back(data);
    return frames;
}

// One status list frame with the attendant queue's record for this station: `filled` places hold calls
// from the extensions and trunks, the rest are empty.
QByteArray QueueFrame(int filled, int extensions) {
    QByteArray data;
    data.append(char(1 + 4 + kQueuePlaces));
    data.append(char(kEventAttendantQueue));
    data.append(char(kStationAddress));
    data.append(char(kNobodyNamed));
    data.append(2, char(0));
    for (int i = 0; i < kQueuePlaces; ++i)
        data.append(char(i < filled ? uint8_t(i % 2 == 0 ? i : extensions + i) : kEmptyQueuePlace));
    return data;
}

void BM_StatusListsWithEveryWindowOpen(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    QTemporaryDir dir;
    MakeStation(dir.path());
    SilentPrompts prompts;
    TMainForm form{ProgramFolder(dir.path()), prompts};
    form.Terminate = [] {};
    form.resize(1920, 1200);
    form.show();
    QApplication::processEvents();
    test::SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, kStationAddress));
    PabxLink& link = *form.LinkControl().Link();
    link.GoOnLine();
    test::Identified(link);
    form.UpdateServiceMenus();
    form.Views().Kavo1Click();
    form.Views().TodosodTroncos1Click();
    form.Views().TodosGrupos1Click();
    form.Views().FiladoAtendedor1Click();
    form.Views().TodosFeixes1Click();
    for (int n = 0; n < kHuntGroupBoardCount; ++n) form.Views().ShowGroupExtensionsWindow(n);
    for (int n = 0; n < kTrunkGroupBoardCount; ++n) form.Views().ShowTrunkGroupTrunksWindow(n);
    // A grid of the windows over the whole area: each window shows the first rows of its cells.
    form.MdiArea()->tileSubWindows();
    QApplication::processEvents();
    int open = 0;
    for (MonitoringView v : {MonitoringView::Ramais, MonitoringView::Troncos, MonitoringView::Grupos,
                             MonitoringView::FilaL, MonitoringView::Feixes})
        open += form.Views().View(v) != nullptr;
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        open += form.Views().View(MonitoringView::HuntGroupBoard, n) != nullptr;
    for (int n = 0; n < kTrunkGroupBoardCount; ++n)
        open += form.Views().View(MonitoringView::TrunkGroupBoard, n) != nullptr;
    if (open != 5 + kHuntGroupBoardCount + kTrunkGroupBoardCount) {
        state.SkipWithError("not every window opened");
        return;
    }

    const int extensions = form.Config().ExtensionCount();
    const int trunks = form.Config().TrunkCount();
    // Two halves: everything busy and the queue full, then everything idle and the queue empty; then
    // the link-up's status request acknowledged.
    std::vector<QByteArray> halves[2];
    for (int half = 0; half < 2; ++half) {
        const bool busy = half == 0;
        for (const QByteArray& f : ListFrames(busy ? kEventCallAnswered : kEventExtensionIdle, extensions))
            halves[half].push_back(f);
        for (const QByteArray& f : ListFrames(busy ? kEventTrunk21 : kEventTrunkIdle, trunks))
            halves[half].push_back(f);
        halves[half].push_back(QueueFrame(busy ? kQueuePlaces : 0, extensions));
    }
    double lineSeconds = 0;
    size_t frameCount = 0;
    for (const auto& half : halves) {
        for (const QByteArray& data : half)
            lineSeconds += 10.0 * double(AssemblePabxFrame(kStatusList, kStationAddress, data).size()) /
                           kLineBitsPerSecond;
        frameCount += half.size();
    }
    lineSeconds +=
        10.0 * double(AssemblePabxFrame(kCmdStatusRequest, kStationAddress, {}).size()) / kLineBitsPerSecond;
    ++frameCount;
    long long round = 0;
    // The odd bundles' trunks, taken out of service in the second half.
    std::vector<int> oddBundleTrunks;
    for (int t = 0; t < trunks; ++t)
        if (t % kTrunkGroupBoardCount % 2 == 1 && form.Config().GetTrunkEnabled(t) == 1)
            oddBundleTrunks.push_back(t);

    double applySeconds = 0, paintSeconds = 0;
    PaintCounter counter;
    QApplication::instance()->installEventFilter(&counter);
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int half = 0; half < 2; ++half) {
            for (const QByteArray& data : halves[half]) {
                form.Dispatcher().DispatchPabxMessage(link,
                                                      ReceivedFrame{kStatusList, kStationAddress, data});
            }
        }
        // The link-up's status request acknowledged, on the image as changed at the exchange: every
        // other round the odd bundles' trunks are out of service.
        for (int t : oddBundleTrunks) form.Config().SetTrunkEnabled(t, round % 2 == 0 ? 0 : 1);
        ++round;
        form.Dispatcher().InitStateTablesFromImage(link, true);
        applySeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        QApplication::processEvents();
        paintSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    QApplication::instance()->removeEventFilter(&counter);
    const double n = double(state.iterations());
    state.counters["frames"] = double(frameCount);
    state.counters["windows"] = open;
    state.counters["apply_ms"] = 1000 * applySeconds / n;
    state.counters["paint_ms"] = 1000 * paintSeconds / n;
    state.counters["paints"] = double(counter.paints) / n;
    // Every window is drawn again in every round: the fewest paints a window had in a round, and the
    // windows drawn at all.
    double fewest = counter.perWindow.size() == size_t(open) ? 1e9 : 0;
    for (const auto& [window, paints] : counter.perWindow) fewest = std::min(fewest, double(paints) / n);
    state.counters["windows_painted"] = double(counter.perWindow.size());
    for (QMdiSubWindow* sub : form.MdiArea()->subWindowList())
        if (!counter.perWindow.count(sub))
            std::fprintf(stderr, "not drawn in the timed rounds: %s\n", qPrintable(sub->windowTitle()));
    state.counters["fewest_paints_per_window"] = fewest;
    state.counters["line_ms"] = 1000 * lineSeconds;
    bench::ReportRatio(state, "share",
                       lineSeconds > 0 ? ((applySeconds + paintSeconds) / n) / lineSeconds : 0, 0.1);
    form.LinkControl().SetLink(nullptr);
}
BENCHMARK(BM_StatusListsWithEveryWindowOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return rudavi::bench::RunBenchmarks(argc, argv);
}
