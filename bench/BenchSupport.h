// What the database benchmarks share: the row counts, taken from the environment so that the figures of
// a large file can be measured without a rebuild, and the memory the process holds.
//
//   RUDAVI_BENCH_ROWS=1000000 build/release/bench/bench_dao_table
//
// The defaults keep a run of every benchmark short (scripts/test runs each once).
#pragma once

#include <QByteArray>
#include <QFile>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define RUDAVI_BENCH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUDAVI_BENCH_ASAN 1
#endif
#endif

#ifdef RUDAVI_BENCH_ASAN
// The allocator's own count (sanitizer/allocator_interface.h, which not every compiler ships).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace rudavi::bench {

#ifdef RUDAVI_BENCH_ASAN
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// A positive number from the environment variable `name`, at most `largest`; `fallback` when it holds none.
inline int PositiveFromEnvironment(const char* name, int fallback, long largest) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end && *end == '\0' && value > 0 && value <= largest) ? static_cast<int>(value) : fallback;
}

// The row count of a benchmark's table: RUDAVI_BENCH_ROWS when it holds a positive number, else the
// benchmark's own default.
inline int BenchRows(int defaultRows) {
    return PositiveFromEnvironment("RUDAVI_BENCH_ROWS", defaultRows, 100000000);
}

// Bytes of heap the process has in use now. Under AddressSanitizer its allocator says it (malloc's own
// statistics are not kept there); otherwise malloc's small blocks and mapped ones.
inline size_t HeapInUse() {
#ifdef RUDAVI_BENCH_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The iterations of a benchmark that fixes its own: RUDAVI_BENCH_ITERATIONS when it holds a positive number
// (a long run on a large year), else the benchmark's own.
inline int BenchIterations(int defaultIterations) {
    return PositiveFromEnvironment("RUDAVI_BENCH_ITERATIONS", defaultIterations, 1000);
}

// Gives the heap's free memory back to the system (malloc_trim), so that a measured step starts from the
// same heap whatever the step before it freed. Nothing under AddressSanitizer, whose allocator keeps its own.
inline void ReleaseFreedHeap() {
#ifndef RUDAVI_BENCH_ASAN
    malloc_trim(0);
#endif
}

// A line of /proc/self/status in kilobytes ("VmHWM:" the peak resident size, "VmRSS:" the current one).
inline long StatusKilobytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

// CPU time of the calling thread, in seconds. On a shared machine the wall clock also counts the turns of
// other programs; the CPU time of the thread that does the work does not.
inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU time of the whole process (every thread), in seconds: the work of a window that hands a part of it to
// a thread of its own (a copy, a sort, a check) counts whole.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The pages the process has faulted in so far (every thread). A page the process touches for the first
// time, or again after giving it back, costs a fault: some microseconds each, many more on a virtual
// machine, all of it CPU time the figures count.
inline long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A ratio and its goal side by side in the counters: "<name>" and "<name>_goal" (the ratio must stay
// below the goal).
inline void ReportRatio(benchmark::State& state, const std::string& name, double value, double goal) {
    state.counters[name] = value;
    state.counters[name + "_goal"] = goal;
}

// The main of a benchmark that makes a Qt application first: it runs the benchmarks the command line
// names. Qt's application sets the C library's locale from the environment, and the benchmark library
// reads its flags (--benchmark_min_time=0.05) and prints its figures through the C library's number
// conversions: on a Brazilian desktop (LANG=pt_BR.UTF-8) "0.05" would be read with a decimal comma and
// refused. Numbers are therefore read and written in the C locale whatever the desktop's language; the
// texts Qt shows keep their own locale (QLocale does not follow LC_NUMERIC).
inline int RunBenchmarks(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace rudavi::bench
