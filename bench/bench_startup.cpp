// Start-up of the program as the user meets it: the program started as a process with
// "--exit-after-start" (splash, main window with its settings, language, model, local databases, default
// image and captions, shown and its first show handled, then closed), on a warm program folder (set up
// by an earlier start, with its settings file) and on a fresh one (seeded from the shipped defaults, the
// local database created), against the floor of any Qt Widgets program: minimal_qt_window, one main window
// shown and quit, built with the same flags and started the same way. Both are started in turn in every
// iteration, offscreen; the figures are the processes' wall time and CPU time (user and system, from wait4)
// over all iterations.
//
// The goal is against dressed_qt_window, the minimal window with the program's libraries loaded and a
// menu bar, tool bar and status bar of the program's size drawn, and nothing else: what the program costs
// above it is its own work at start. Goal: "cpu_over_dressed" (CPU time) under 1.1 on a warm folder and
// under 1.25 on a fresh one. The figures are means over one run's iterations: run it with
// --benchmark_repetitions=5 for medians.
//
// Beside it, against the floor of any Qt Widgets program: "cpu_ratio" and "wall_ratio", the program
// over the minimal window (their earlier goals, 1.2 warm and 1.5 fresh, printed beside them).
#include "BenchSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    bool ok = false;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Starts the program with its arguments, its output thrown away, and waits for it.
ProcessRun Run(const QByteArray& program, const std::vector<QByteArray>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.constData()));
    for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        }
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void ProgramOverMinimalWindow(benchmark::State& state) {
    const bool fresh = state.range(0) == 0;
    QTemporaryDir dir;
    const QByteArray warmFolder = QDir(dir.path()).filePath(QStringLiteral("warm")).toLocal8Bit();
    const QByteArray program = RUDAVI_PROGRAM_PATH;
    const QByteArray minimal = RUDAVI_MINIMAL_WINDOW_PATH;
    const QByteArray dressed = RUDAVI_DRESSED_WINDOW_PATH;
    // The warm folder is set up by a first start, as a station's folder is: seeded, with its local
    // database, and with the settings file that the settings dialog of that first start writes (the
    // unattended start cancels the dialog, so the file is written here). Without it every start
    // would be a new station's.
    if (!fresh) {
        if (!Run(program, {"--exit-after-start", "--data", warmFolder}).ok) {
            state.SkipWithError("the program did not start");
            return;
        }
        QFile settings(QDir(QString::fromLocal8Bit(warmFolder)).filePath(QStringLiteral("ini/rudavi.ini")));
        if (!settings.open(QIODevice::WriteOnly) ||
            settings.write("[CFG]\nPabx=130\nLanguage=0\nid=9\nbilhet=0\nabrircom=0\ntarifador=0\nrede=0\n"
                           "Server=0\npopup=1\n[Serial]\nPort=COM1\nBaud=38400\n") < 0) {
            state.SkipWithError("the settings file was not written");
            return;
        }
    }
    double programWall = 0, programCpu = 0, minimalWall = 0, minimalCpu = 0, dressedCpu = 0;
    int n = 0;
    for (auto _ : state) {
        const QByteArray folder =
            fresh ? QDir(dir.path()).filePath(QStringLiteral("fresh%1").arg(n++)).toLocal8Bit() : warmFolder;
        const ProcessRun started = Run(program, {"--exit-after-start", "--data", folder});
        const ProcessRun floor = Run(minimal, {});
        const ProcessRun dressedFloor = Run(dressed, {});
        if (!started.ok || !floor.ok || !dressedFloor.ok) {
            state.SkipWithError("a start failed");
            return;
        }
        programWall += started.wallSeconds;
        programCpu += started.cpuSeconds;
        minimalWall += floor.wallSeconds;
        minimalCpu += floor.cpuSeconds;
        dressedCpu += dressedFloor.cpuSeconds;
        state.SetIterationTime(started.wallSeconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double goal = fresh ? 1.5 : 1.2;
    state.counters["program_ms"] = 1000 * programWall / iterations;
    state.counters["program_cpu_ms"] = 1000 * programCpu / iterations;
    state.counters["minimal_ms"] = 1000 * minimalWall / iterations;
    state.counters["minimal_cpu_ms"] = 1000 * minimalCpu / iterations;
    state.counters["dressed_cpu_ms"] = 1000 * dressedCpu / iterations;
    rudavi::bench::ReportRatio(state, "cpu_over_dressed", dressedCpu > 0 ? programCpu / dressedCpu : 0,
                               fresh ? 1.25 : 1.1);
    rudavi::bench::ReportRatio(state, "cpu_ratio", minimalCpu > 0 ? programCpu / minimalCpu : 0, goal);
    rudavi::bench::ReportRatio(state, "wall_ratio", minimalWall > 0 ? programWall / minimalWall : 0, goal);
    state.SetLabel(fresh ? "fresh folder" : "warm folder");
}
BENCHMARK(ProgramOverMinimalWindow)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("warm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Both programs run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
