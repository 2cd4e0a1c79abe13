// The billing list as the user waits for it, against a bare SQLite program doing the same work.
//
// A year of RUDAVI_BENCH_ROWS calls (default 100,000; 1,000,000 is a busy site) is written into the yearly
// billing file by the capture's own table creation, one month table each, with the traffic of an office:
// weekdays busy from 8 to 18, Saturdays light, Sundays and nights nearly silent; June holds 8.05 % of the
// year, January (the firm's collective holidays) 0.5 %. The path timed is the user's, from the month
// chosen to the list shown:
//   - the chooser's copy of the month table into the working copy (CopyBillingTable), with its index;
//   - the filter dialog's period preset (the month's first and last call, in minutes) and its query;
//   - the billing list window built, filled with its lines and totals, and drawn once.
// The bare program uses the sqlite3 C API only: ATTACH the year file, INSERT INTO a table of a new file
// SELECT the month's rows WHERE DATA BETWEEN the bounds, CREATE INDEX on DATA, then a step loop over the
// same period in DATA order reading all eight columns as text, each row formatted into a fixed-width line,
// with the count and the total duration the list shows.
//
// BM_BillingListFirstChoice follows the user from the start of the program: each measurement is a child
// process of this benchmark (started again with "--first-choice"), which lists the chooser's files, copies
// the month, opens the real filter dialog and presses its Ok, which shows the list with its totals; then
// it chooses the same month twice more (the later choices). No malloc_trim by the benchmark (the program
// gives its freed heap back itself). Its references, each in a child of its own: the bare program as
// below, and a floor (no syncs, only the lines of one screen formatted). Counters, medians over the
// children, "busy_" June and "quiet_" January:
//   first_ms / first_cpu_ms               the first choice after start, wall and the thread's CPU time.
//   first_screen_ms                       until the list's first screen is drawn (a long month shows it
//                                         before the rest is read).
//   later_ms / later_cpu_ms               the later choices of the same process.
//   bare_ms / bare_cpu_ms, floor_cpu_ms   the references.
//   first_cpu_ratio, later_cpu_ratio      CPU time against the bare program's, paired per child. Goals
//                                         at 1M (and the first at 3M): under 1.3 and 1.2.
//   first_wall_ratio, first_*_floor_ratio the same in wall time, and against the floor.
//   shown_B_per_row                       the process's own resident memory (RssAnon: heap and mappings,
//                                         not the libraries' pages) with June shown, above the idle
//                                         process, per call. Goal: under 150.
//   closed_MB_above_idle                  the same once the windows closed. Goal: under 2.
//
//   main_window_first_ms / _cpu_ms, main_window_later_*, main_window_*_cpu_ratio, main_window_first_screen_ms
//                                         the same path in the real program: a child that makes the
//                                         main window on the year's folder and chooses the month through
//                                         its menu item "Consulta" (see MainWindowChild).
//
// RUDAVI_BENCH_YEAR_DIR keeps the year between runs (see Year); a child runs on its own as
//   bench_billing_list --first-choice|--main-window <folder> <month>
//   bench_billing_list --bare|--floor <folder> <month> "<from yyyy-MM-dd HH:mm:ss>" "<to ...>"
//
// Counters of BM_BillingListUserPath (medians of the iterations, each iteration the window then the bare
// program, later choices in one process):
//   busy_ms / busy_bare_ms / busy_ratio   June. Goals: busy_ms under 250 at 1M rows, ratio under 2.
//   quiet_ms / quiet_bare_ms              January. Goal: quiet_ms under 50 at 1M rows.
//   busy_cpu_ms / busy_bare_cpu_ms / busy_cpu_ratio, quiet_cpu_ms
//                                         the same in the thread's CPU time, which the disk's syncs and
//                                         the other programs of a shared machine leave out.
//   copy_ms, query_ms, list_ms            June's steps: the copy, the preset and query, the window.
//   list_MB                               the C library's heap the shown list of June keeps (its own
//                                         buffers are mapped apart: see the first choice's memory).
#include "billing/BillingChooser.h"
#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "billing/BillingFilter.h"
#include "billing/BillingQuery.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingTableCopy.h"
#include "billing/BillingWindowHost.h"
#include "billing/TBilhetagem.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/AtomicFileWriter.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"
#include "shell/TMainForm.h"

#include "BenchSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <vector>

using namespace rudavi;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class SilentPrompts : public Prompts {
public:
    void Information(const QString&, const QString&) override { ++boxes; }
    void Warning(const QString&, const QString&) override { ++boxes; }
    void Error(const QString&, const QString&) override { ++boxes; }
    bool Question(const QString&, const QString&) override { return ++boxes, false; }
    int boxes = 0;
};

class BenchHost : public BillingWindowHost {
public:
    explicit BenchHost(const QString& root)
        : folder_(root), lang_(folder_, 0), settings_(root + QStringLiteral("/ini/rudavi.ini")) {
        config_.SetModelLimits(72);
        cTable.SetDatabase(&cDatabase);
        cQuery.SetDatabase(&cDatabase);
        bilheteT.SetDatabase(&dbBilhete);
    }
    TDaoDatabase& WorkingCopy() override { return cDatabase; }
    TDaoTable& BillingQuery() override { return cQuery; }
    TDaoDatabase& MainDatabase() override { return database; }
    const PabxConfig& Config() const override { return config_; }
    const LangText& Lang() const override { return lang_; }
    TIniFile& SettingsFile() override { return settings_; }
    Prompts& Boxes() override { return prompts; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool ChoosePrinter(QPrinter&, QWidget*) override { return false; }
    int RunModal(QDialog&) override { return QDialog::Rejected; }

    TDaoDatabase dbBilhete;
    TDaoTable bilheteT;
    TDaoDatabase cDatabase;
    TDaoTable cTable;
    TDaoTable cQuery;
    TDaoDatabase database;
    SilentPrompts prompts;

private:
    ProgramFolder folder_;
    LangText lang_;
    TIniFile settings_;
    PabxConfig config_;
};

constexpr int kYear = 2009;
constexpr int kBusyMonth = 6;
constexpr int kQuietMonth = 1;

QString MonthTable(int month) {
    return BillingTableName(QDate(kYear, month, 1), false, 0, [](int m) {
        return QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(m, QLocale::LongFormat);
    });
}

// The calls of one month, in DATA order: each day's share by its weekday, each call's hour by an
// office's day (the morning and afternoon peaks), its second at random within the hour.
std::vector<QDateTime> CallTimes(int month, int calls, QRandomGenerator& random) {
    static constexpr double kHour[24] = {0.1, 0.05, 0.05, 0.05, 0.05, 0.1, 0.3, 1,   4,   9,   11,  10,
                                         6,   5,    8,    10,   9,    7,   3,   1.5, 0.8, 0.5, 0.3, 0.2};
    const QDate first(kYear, month, 1);
    std::vector<double> dayWeight;
    for (QDate d = first; d.month() == month; d = d.addDays(1))
        dayWeight.push_back(d.dayOfWeek() == 7 ? 0.05 : d.dayOfWeek() == 6 ? 0.25 : 1.0);
    double sumDays = 0, sumHours = 0;
    for (double w : dayWeight) sumDays += w;
    for (double w : kHour) sumHours += w;
    std::vector<QDateTime> times;
    times.reserve(calls);
    while (static_cast<int>(times.size()) < calls) {
        double pick = random.generateDouble() * sumDays;
        int day = 0;
        while (day + 1 < static_cast<int>(dayWeight.size()) && pick >= dayWeight[day])
            pick -= dayWeight[day++];
        pick = random.generateDouble() * sumHours;
        int hour = 0;
        while (hour < 23 && pick >= kHour[hour]) pick -= kHour[hour++];
        const int second = random.bounded(3600);
        times.push_back(QDateTime(first.addDays(day), QTime(hour, second / 60, second % 60)));
    }
    std::sort(times.begin(), times.end());
    return times;
}

// The yearly billing file "B2009.mdb" of `folder`, its month tables made as capture makes them.
void WriteYear(const QString& folder, int rows) {
    const int busy = static_cast<int>(rows * 0.0805);
    const int quiet = std::max(1, static_cast<int>(rows * 0.005));
    int otherDays = 0;
    for (int m = 1; m <= 12; ++m)
        if (m != kBusyMonth && m != kQuietMonth) otherDays += QDate(kYear, m, 1).daysInMonth();
    TDaoDatabase db;
    const QString path = QDir(folder).filePath(BillingFileName(QDate(kYear, 1, 1), false));
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    QRandomGenerator random(78);
    for (int m = 1; m <= 12; ++m) {
        TDaoTable table;
        table.SetDatabase(&db);
        OpenBillingTableForAppend(db, table, MonthTable(m));
        table.Close();
        const int calls = m == kBusyMonth ? busy
                          : m == kQuietMonth
                              ? quiet
                              : (rows - busy - quiet) * QDate(kYear, m, 1).daysInMonth() / otherDays;
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(),
                               QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
                                   .arg(db.QuotedTableName(MonthTable(m))));
        for (const QDateTime& when : CallTimes(m, calls, random)) {
            // Three calls in five go out; of those that come in, one in eight is not answered; a few are
            // transferred, a few carry an account code, one in two hundred is a night-service record.
            const int kind = random.bounded(200);
            const bool night = kind == 0;
            const bool incoming = !night && kind % 5 >= 3;
            QByteArray flag("--------");
            if (incoming) flag[6] = 'X';
            if (night) flag[5] = 'X';
            if (kind % 23 == 1) flag[0] = 'X';
            const bool account = !incoming && !night && kind % 17 == 2;
            if (account) flag[4] = 'X';
            const int seconds =
                std::min(3599 * 3, static_cast<int>(-std::log(1 - random.generateDouble()) * 150));
            insert.Bind(0, QString::fromLatin1(flag));
            insert.Bind(1, QString::number(200 + random.bounded(64)));
            insert.Bind(2, QString::number(1 + random.bounded(16)));
            insert.Bind(3, when);
            insert.Bind(
                4, QDateTime(QDate(1899, 12, 30), QTime(seconds / 3600, seconds / 60 % 60, seconds % 60)));
            insert.Bind(5, incoming ? (random.bounded(8) == 0 ? 255 : random.bounded(40)) : 0);
            insert.Bind(6, night ? QStringLiteral("-")
                                 : QStringLiteral("0%1").arg(1130000000 + random.bounded(90000000)));
            insert.Bind(7, account ? QStringLiteral("%1").arg(random.bounded(1000), 3, 10, QLatin1Char('0'))
                                   : QStringLiteral("---"));
            insert.Execute();
            insert.Reset();
        }
        transaction.Commit();
    }
    db.SetConnected(false);
}

// The year, written once for every benchmark of the run.
// RUDAVI_BENCH_YEAR_DIR names a folder that keeps the year between runs (one folder per row count: it
// is written when it holds no year file yet), for a profiler to run a child on its own.
struct Year {
    QTemporaryDir temporary;
    QString kept = qEnvironmentVariable("RUDAVI_BENCH_YEAR_DIR");
    int rows = 0;
    QString path() const { return kept.isEmpty() ? temporary.path() : kept; }
};

Year& TheYear() {
    static Year year = [] {
        Year y;
        y.rows = bench::BenchRows(bench::kUnderAddressSanitizer ? 20000 : 100000);
        // The working copy is written by a query, which writes only into the program folder.
        TDaoDatabase::SetProgramDir(y.path());
        QDir().mkpath(y.path());
        if (!QFile::exists(QDir(y.path()).filePath(BillingFileName(QDate(kYear, 1, 1), false))))
            WriteYear(y.path(), y.rows);
        return y;
    }();
    return year;
}

struct PathTimes {
    double copy = 0, query = 0, list = 0;
    double cpu = 0; // the thread's CPU time over the whole path
    int lines = 0;
    // The bounds the preset gave the query (to the minute, as the filter dialog's boxes hold them).
    std::pair<QDateTime, QDateTime> period;
    double total() const { return copy + query + list; }
};

// The user's path, as the chooser, the filter dialog and the list window walk it.
PathTimes UserPath(BenchHost& host, const QString& folder, int month, double* listBytes = nullptr) {
    PathTimes times;
    bench::ReleaseFreedHeap();
    const double cpu0 = bench::ThreadCpuSeconds();
    auto t0 = Clock::now();
    QString error;
    if (!CopyBillingTable(folder, BillingFileName(QDate(kYear, 1, 1), false), MonthTable(month),
                          host.cDatabase, host.cTable, host.cQuery, &error))
        host.prompts.Error(error, QString());
    times.copy = Milliseconds(t0);

    t0 = Clock::now();
    host.cTable.Close();
    const BillingPeriod preset =
        ScanBillingPeriod(host.cDatabase, host.cTable.TableName(), QDateTime::currentDateTime());
    const auto ini = ReadDateTimeTexts(PeriodDateText(preset.first), PeriodTimeText(preset.first)).value;
    const auto fim = ReadDateTimeTexts(PeriodDateText(preset.last), PeriodTimeText(preset.last)).value;
    const BillingFilterSql sql = BuildBillingFilterSql(BillingFilterKind::All, {});
    host.cDatabase.SetConnected(false);
    SetBillingQuery(host.cQuery, host.cTable.TableName(), sql.selection, ini.value_or(QDateTime()),
                    fim.value_or(QDateTime()));
    times.query = Milliseconds(t0);
    times.period = {ini.value_or(QDateTime()), fim.value_or(QDateTime())};

    const size_t heapBefore = bench::HeapInUse();
    t0 = Clock::now();
    {
        TBilhetagem window(host);
        window.show();
        window.repaint();
        times.list = Milliseconds(t0);
        if (listBytes) *listBytes = static_cast<double>(bench::HeapInUse()) - static_cast<double>(heapBefore);
        times.lines = window.LigTot->text().section(u' ', -1).toInt();
    }
    times.cpu = 1000 * (bench::ThreadCpuSeconds() - cpu0);
    return times;
}

// The lines one screen of the list shows.
constexpr int kScreenLines = 35;

// The bare program: the same copy, index, walk, lines and totals with the sqlite3 C API alone.
struct BareResult {
    double ms = 0;
    double cpu = 0;
    int count = 0;
    long long seconds = 0;
};

BareResult BareFloor(const QString& folder, int month, const std::pair<QDateTime, QDateTime>& period,
                     bool floor) {
    BareResult result;
    const QByteArray year = QDir(folder).filePath(BillingFileName(QDate(kYear, 1, 1), false)).toUtf8();
    const QByteArray copy = QDir(folder).filePath(QStringLiteral("bare.db")).toUtf8();
    const QByteArray table = MonthTable(month).toUtf8();
    const QByteArray from = period.first.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    const QByteArray to = period.second.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    QFile::remove(QString::fromUtf8(copy));
    const double cpu0 = bench::ThreadCpuSeconds();
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open(copy.constData(), &db);
    sqlite3_stmt* stmt = nullptr;
    const std::string attach = "ATTACH '" + year.toStdString() + "' AS y";
    // The floor waits for no sync of the disk.
    if (floor) sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE tmp (FLAG VARCHAR(8), RAMAL VARCHAR(3), TRONCO VARCHAR(2), DATA DATETIME, "
                 "DURACAO DATETIME, TEMPO SMALLINT, NUMERO VARCHAR(20), CONTA VARCHAR(3))",
                 nullptr, nullptr, nullptr);
    const std::string insert =
        "INSERT INTO tmp SELECT * FROM y.\"" + table.toStdString() + "\" WHERE DATA BETWEEN ?1 AND ?2";
    sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, from.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, to.constData(), -1, SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "DETACH y", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE INDEX tmp_DATA ON tmp (DATA)", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM tmp WHERE DATA BETWEEN ?1 AND ?2 ORDER BY DATA", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, from.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, to.constData(), -1, SQLITE_STATIC);
    char line[160];
    long long chars = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* c[8];
        for (int i = 0; i < 8; ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            c[i] = text ? reinterpret_cast<const char*>(text) : "";
        }
        // "YYYY-MM-DD HH:MM:SS": the date as dd/mm/yyyy, the minute, then the duration's time of day.
        const char* d = c[3];
        const char* u = std::strlen(c[4]) >= 19 ? c[4] + 11 : "00:00:00";
        // The floor formats only the lines of one screen; every line counts into the totals.
        if (!floor || result.count < kScreenLines)
            chars += std::snprintf(line, sizeof line, "%c%3s %2s %3s %.2s/%.2s/%.4s %.5s %.8s %6s %s",
                                   c[0][0], c[1], c[2], c[7], d + 8, d + 5, d, d + 11, u, c[5], c[6]);
        result.seconds += std::atoi(u) * 3600 + std::atoi(u + 3) * 60 + std::atoi(u + 6);
        ++result.count;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    result.ms = Milliseconds(t0);
    result.cpu = 1000 * (bench::ThreadCpuSeconds() - cpu0);
    benchmark::DoNotOptimize(chars);
    QFile::remove(QString::fromUtf8(copy));
    return result;
}

// ---- The first choice, in a fresh process ----

// The process's resident memory of its own (anonymous pages: its heap and mappings), leaving out the
// pages of libraries and font files it has mapped, which the idle program shares with every other.
long ResidentKilobytes() {
    return bench::StatusKilobytes("RssAnon:");
}

// The filter dialog's host: the station holds its billing files and sees every extension.
class BenchQueryHost : public BillingQueryHost {
public:
    BenchQueryHost(BenchHost& windows, QString folder) : windows_(windows), folder_(std::move(folder)) {}
    BillingWindowHost& Windows() override { return windows_; }
    TDaoTable& WorkingTable() override { return windows_.cTable; }
    bool FullBillingAccess() const override { return true; }
    QString OwnExtension() const override { return QStringLiteral("201"); }
    bool LinkOnLine() const override { return false; }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    std::optional<QDateTime> PickDateTime(QWidget*, const QDateTime&) override { return std::nullopt; }
    void CloseBillingFile() override {
        windows_.bilheteT.Close();
        windows_.dbBilhete.SetConnected(false);
    }
    bool AsksServerStation() const override { return false; }
    void RequestBillingCopy(const QString&, const QString&) override {}
    std::unique_ptr<BillingTableCopy> StartBillingCopy(const QString& file, const QString& table,
                                                       QString* error, std::function<void()> ended) override {
        return StartWorkingCopy(folder_, file, table, windows_.cDatabase, windows_.cTable, windows_.cQuery,
                                error, std::move(ended));
    }
    void EndBillingCopy(bool whole) override {
        if (whole) UseWorkingCopy(folder_, windows_.cDatabase, windows_.cTable);
    }

private:
    BenchHost& windows_;
    QString folder_;
};

// What one choice showed and cost, measured when the list is drawn with its totals.
struct ChoiceResult {
    double ms = 0, cpu = 0;
    double firstScreenMs = 0; // the list's first screen drawn
    int lines = 0;
    long shownKb = 0;
    long copiedKb = 0;  // after the copy and its index
    long shownVmKb = 0; // VmRSS, the libraries' pages included
};

// The list's host for a choice: showing the list modally is drawing it once and measuring.
class MeasuringHost : public BenchHost {
public:
    using BenchHost::BenchHost;
    int RunModal(QDialog& dialog) override {
        dialog.show();
        dialog.repaint();
        // A long month shows its first screen first, and is read on from the event loop.
        result.firstScreenMs = Milliseconds(start);
        if (auto* list = qobject_cast<TBilhetagem*>(&dialog)) {
            while (list->Reading()) QCoreApplication::processEvents();
            dialog.repaint();
        }
        result.ms = Milliseconds(start);
        result.cpu = 1000 * (bench::ThreadCpuSeconds() - cpuStart);
        if (auto* list = qobject_cast<TBilhetagem*>(&dialog))
            result.lines = list->LigTot->text().section(u' ', -1).toInt();
        result.shownKb = ResidentKilobytes();
        result.shownVmKb = bench::StatusKilobytes("VmRSS:");
        return QDialog::Rejected;
    }
    Clock::time_point start;
    double cpuStart = 0;
    ChoiceResult result;
};

// One choice as the user makes it: the chooser's list, the month copied, the filter dialog shown and its
// Ok pressed (which shows the list).
ChoiceResult Choose(MeasuringHost& host, BillingFileChecks& checks, const QString& folder, int month) {
    host.start = Clock::now();
    host.cpuStart = bench::ThreadCpuSeconds();
    BillingChoices choices;
    for (const QString& entry : ListBillingFiles(folder, checks)) choices.ParseBillingChoice(entry);
    BenchQueryHost queryHost(host, folder);
    QString error;
    if (!choices.Find(BillingFileName(QDate(kYear, 1, 1), false)) ||
        !CopyBillingTable(folder, BillingFileName(QDate(kYear, 1, 1), false), MonthTable(month),
                          host.cDatabase, host.cTable, host.cQuery, &error))
        host.prompts.Error(error, QString());
    host.result.copiedKb = ResidentKilobytes();
    {
        TFiltroBilhet filter(queryHost);
        filter.show();
        filter.Button1Click();
    }
    // The event loop's turn after the dialogs closed.
    QCoreApplication::sendPostedEvents();
    return host.result;
}

// The child's work: the first choice of `month` after start, then two later ones; one line of results.
int FirstChoiceChild(const QString& folder, int month) {
    TDaoDatabase::SetProgramDir(folder);
    MeasuringHost host(folder);
    host.database.SetDatabase(QDir(folder).filePath(QStringLiteral("rudavi.mdb")));
    // The program's start reads every page of the billing files to name the damaged ones; the chooser
    // then checks again only a file written since. That belongs to the start, not to the first choice.
    BillingFileChecks checks;
    checks.LookAtFolder(folder);
    checks.Wait();
    const long idleKb = ResidentKilobytes();
    const long idleVmKb = bench::StatusKilobytes("VmRSS:");
    const ChoiceResult first = Choose(host, checks, folder, month);
    const long closedKb = ResidentKilobytes();
    const long closedVmKb = bench::StatusKilobytes("VmRSS:");
    std::vector<double> later, laterCpu;
    for (int n = 0; n < 2; ++n) {
        const ChoiceResult again = Choose(host, checks, folder, month);
        later.push_back(again.ms);
        laterCpu.push_back(again.cpu);
    }
    std::printf(
        "first_ms=%.3f first_cpu=%.3f lines=%d idle_kb=%ld shown_kb=%ld closed_kb=%ld later_ms=%.3f "
        "later_cpu=%.3f closed_after_kb=%ld boxes=%d copied_kb=%ld first_screen_ms=%.3f idle_vm_kb=%ld "
        "shown_vm_kb=%ld closed_vm_kb=%ld\n",
        first.ms, first.cpu, first.lines, idleKb, first.shownKb, closedKb, Median(later), Median(laterCpu),
        ResidentKilobytes(), host.prompts.boxes, first.copiedKb, first.firstScreenMs, idleVmKb,
        first.shownVmKb, closedVmKb);
    // Out before anything at exit (a sanitizer's report) can end the child.
    std::fflush(stdout);
    return 0;
}

// The bare program (or the floor) in a child of its own: its first run after start.
BareResult BareFloor(const QString& folder, int month, const std::pair<QDateTime, QDateTime>& period,
                     bool floor);

int BareChild(const QString& folder, int month, const QString& from, const QString& to, bool floor) {
    const auto parse = [](const QString& text) {
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const BareResult r = BareFloor(folder, month, {parse(from), parse(to)}, floor);
    std::printf("bare_ms=%.3f bare_cpu=%.3f bare_count=%d\n", r.ms, r.cpu, r.count);
    std::fflush(stdout);
    return 0;
}

// The real program: its main window made on the year's folder as the program's folder (a station set up
// there: its language files, the exchange's image, its settings and network database), shown, and the
// month chosen through its own menu item "Consulta" of "Bilhetagem": the chooser with the year's file and
// the month picked and its Ok, the filter dialog's Ok, and the list shown with its totals. The same menu
// item again for a later choice. One line of results, as the first choice's child gives.
void SetUpStation(const QString& root) {
    QDir().mkpath(root + QStringLiteral("/ini"));
    for (const char* name : {"lang.ini", "lang_por.ini"})
        if (!QFile::exists(root + QStringLiteral("/ini/") + name))
            QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name,
                        root + QStringLiteral("/ini/") + name);
    const layout::Image image = DefaultImage::Build(DefaultImage::Variant::Standard);
    AtomicFileWriter::WriteWhole(
        root + QStringLiteral("/ini/default.e2p"),
        QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
    AtomicFileWriter::WriteWhole(root + QStringLiteral("/ini/rudavi.ini"),
                                 "[CFG]\nPabx=130\nLanguage=0\nrede=0\n");
    if (!QFile::exists(root + QStringLiteral("/Net.mdb")))
        TDaoDatabase().CreateMdbFile(root + QStringLiteral("/Net.mdb"));
}

int MainWindowChild(const QString& folder, int month) {
    SetUpStation(folder);
    SilentPrompts prompts;
    TMainForm form{ProgramFolder(folder), prompts};
    form.Terminate = [] {};
    ChoiceResult result;
    Clock::time_point start;
    double cpuStart = 0;
    // The modal windows of the menu item, each shown and answered as the user would.
    form.RunModal = [&](QDialog& dialog) {
        dialog.show();
        if (auto* chooser = qobject_cast<TChBilhet*>(&dialog)) {
            chooser->ComboBox1->setCurrentText(BillingFileName(QDate(kYear, 1, 1), false));
            const auto items = chooser->ListBox1->findItems(MonthTable(month), Qt::MatchExactly);
            if (items.size() == 1) chooser->ListBox1->setCurrentItem(items[0]);
            chooser->Button1->click();
        } else if (auto* filter = qobject_cast<TFiltroBilhet*>(&dialog)) {
            filter->Button1->click();
        } else if (auto* list = qobject_cast<TBilhetagem*>(&dialog)) {
            dialog.repaint();
            result.firstScreenMs = Milliseconds(start);
            while (list->Reading()) QCoreApplication::processEvents();
            dialog.repaint();
            result.ms = Milliseconds(start);
            result.cpu = 1000 * (bench::ThreadCpuSeconds() - cpuStart);
            result.lines = list->LigTot->text().section(u' ', -1).toInt();
            list->Button3->click();
        }
        const int code = dialog.result();
        dialog.hide();
        return code;
    };
    form.show();
    QCoreApplication::processEvents();
    QAction* item = form.MenuItem(QStringLiteral("consulta1"));
    if (!item) return 1;
    const auto choose = [&] {
        result = {};
        start = Clock::now();
        cpuStart = bench::ThreadCpuSeconds();
        item->trigger();
        QCoreApplication::sendPostedEvents();
        return result;
    };
    const ChoiceResult first = choose();
    std::vector<double> later, laterCpu;
    for (int n = 0; n < 2; ++n) {
        const ChoiceResult again = choose();
        later.push_back(again.ms);
        laterCpu.push_back(again.cpu);
    }
    std::printf(
        "first_ms=%.3f first_cpu=%.3f lines=%d later_ms=%.3f later_cpu=%.3f boxes=%d first_screen_ms=%.3f\n",
        first.ms, first.cpu, first.lines, Median(later), Median(laterCpu), prompts.boxes,
        first.firstScreenMs);
    std::fflush(stdout);
    return 0;
}

// A child's line of "name=value" pairs.
std::map<std::string, double> RunChild(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(600000);
    std::map<std::string, double> values;
    for (const QString& pair : QString::fromUtf8(child.readAllStandardOutput()).simplified().split(u' ')) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq > 0) values[pair.left(eq).toStdString()] = pair.mid(eq + 1).toDouble();
    }
    return values;
}

void BM_BillingListFirstChoice(benchmark::State& state) {
    Year& year = TheYear();
    const QString folder = year.path();
    const QString main = QDir(folder).filePath(QStringLiteral("rudavi.mdb"));
    if (!QFile::exists(main)) TDaoDatabase().CreateMdbFile(main);
    // The period the filter dialog presets: the month's first and last call, to the minute.
    std::map<int, std::pair<QString, QString>> periods;
    for (const int month : {kBusyMonth, kQuietMonth}) {
        BenchHost host(folder);
        host.database.SetDatabase(main);
        const PathTimes path = UserPath(host, folder, month);
        periods[month] = {path.period.first.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          path.period.second.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    }
    std::map<std::string, std::vector<double>> samples;
    bool miscounted = false;
    for (auto _ : state) {
        for (const int month : {kBusyMonth, kQuietMonth}) {
            const std::string name = month == kBusyMonth ? "busy" : "quiet";
            const QString m = QString::number(month);
            auto program = RunChild({QStringLiteral("--first-choice"), folder, m});
            auto bare =
                RunChild({QStringLiteral("--bare"), folder, m, periods[month].first, periods[month].second});
            auto floor =
                RunChild({QStringLiteral("--floor"), folder, m, periods[month].first, periods[month].second});
            auto real = RunChild({QStringLiteral("--main-window"), folder, m});
            if (program["lines"] != bare["bare_count"] || program["boxes"] != 0) miscounted = true;
            if (real["lines"] != bare["bare_count"] || real["boxes"] != 0) miscounted = true;
            const auto add = [&](const char* key, double value) {
                samples[name + '_' + key].push_back(value);
            };
            add("first_ms", program["first_ms"]);
            add("first_cpu_ms", program["first_cpu"]);
            add("later_ms", program["later_ms"]);
            add("later_cpu_ms", program["later_cpu"]);
            add("bare_ms", bare["bare_ms"]);
            add("bare_cpu_ms", bare["bare_cpu"]);
            add("floor_cpu_ms", floor["bare_cpu"]);
            add("first_cpu_ratio", program["first_cpu"] / bare["bare_cpu"]);
            add("later_cpu_ratio", program["later_cpu"] / bare["bare_cpu"]);
            add("first_wall_ratio", program["first_ms"] / bare["bare_ms"]);
            add("first_cpu_floor_ratio", program["first_cpu"] / floor["bare_cpu"]);
            add("first_wall_floor_ratio", program["first_ms"] / floor["bare_ms"]);
            add("calls", program["lines"]);
            add("main_window_first_ms", real["first_ms"]);
            add("main_window_first_cpu_ms", real["first_cpu"]);
            add("main_window_later_ms", real["later_ms"]);
            add("main_window_later_cpu_ms", real["later_cpu"]);
            add("main_window_first_cpu_ratio", real["first_cpu"] / bare["bare_cpu"]);
            add("main_window_later_cpu_ratio", real["later_cpu"] / bare["bare_cpu"]);
            add("main_window_first_screen_ms", real["first_screen_ms"]);
            add("first_screen_ms", program["first_screen_ms"]);
            if (month == kBusyMonth) {
                const double calls = std::max(1.0, program["lines"]);
                add("shown_B_per_row", 1024 * (program["shown_kb"] - program["idle_kb"]) / calls);
                add("closed_MB_above_idle", (program["closed_kb"] - program["idle_kb"]) / 1024);
                // The same in VmRSS, the pages of the libraries and fonts the windows first used included.
                add("shown_vm_B_per_row", 1024 * (program["shown_vm_kb"] - program["idle_vm_kb"]) / calls);
                add("closed_vm_MB_above_idle", (program["closed_vm_kb"] - program["idle_vm_kb"]) / 1024);
            }
        }
    }
    if (miscounted) state.SkipWithError("a child counted other calls than the bare program, or failed");
    for (const auto& [name, values] : samples) state.counters[name] = Median(values);
}
BENCHMARK(BM_BillingListFirstChoice)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::kUnderAddressSanitizer ? 1 : 5);

BareResult BareProgram(const QString& folder, int month, const std::pair<QDateTime, QDateTime>& period) {
    return BareFloor(folder, month, period, false);
}

void BM_BillingListUserPath(benchmark::State& state) {
    Year& year = TheYear();
    const QString folder = year.path();
    BenchHost host(folder);
    const QString main = QDir(folder).filePath(QStringLiteral("rudavi.mdb"));
    if (!QFile::exists(main)) host.database.CreateMdbFile(main);
    host.database.SetDatabase(main);

    std::vector<double> busy, busyBare, ratio, quiet, quietBare, copy, query, list, busyCpu, busyBareCpu,
        cpuRatio, quietCpu;
    double listBytes = 0;
    int busyLines = 0, busyBareCount = 0, quietLines = 0, quietBareCount = 0;
    for (auto _ : state) {
        const PathTimes b = UserPath(host, folder, kBusyMonth, &listBytes);
        const BareResult bb = BareProgram(folder, kBusyMonth, b.period);
        const PathTimes q = UserPath(host, folder, kQuietMonth);
        const BareResult qb = BareProgram(folder, kQuietMonth, q.period);
        busy.push_back(b.total());
        busyBare.push_back(bb.ms);
        ratio.push_back(b.total() / bb.ms);
        quiet.push_back(q.total());
        quietBare.push_back(qb.ms);
        busyCpu.push_back(b.cpu);
        busyBareCpu.push_back(bb.cpu);
        cpuRatio.push_back(b.cpu / bb.cpu);
        quietCpu.push_back(q.cpu);
        copy.push_back(b.copy);
        query.push_back(b.query);
        list.push_back(b.list);
        busyLines = b.lines;
        busyBareCount = bb.count;
        quietLines = q.lines;
        quietBareCount = qb.count;
    }
    if (busyLines != busyBareCount || quietLines != quietBareCount) {
        std::fprintf(stderr, "window %d / %d calls, bare program %d / %d\n", busyLines, quietLines,
                     busyBareCount, quietBareCount);
        state.SkipWithError("the window and the bare program counted different calls");
    }
    if (host.prompts.boxes != 0) state.SkipWithError("the path reported an error");
    state.counters["year_rows"] = year.rows;
    state.counters["busy_calls"] = busyBareCount;
    state.counters["quiet_calls"] = quietBareCount;
    state.counters["busy_ms"] = Median(busy);
    state.counters["busy_bare_ms"] = Median(busyBare);
    state.counters["busy_ratio"] = Median(ratio);
    state.counters["quiet_ms"] = Median(quiet);
    state.counters["quiet_bare_ms"] = Median(quietBare);
    state.counters["busy_cpu_ms"] = Median(busyCpu);
    state.counters["busy_bare_cpu_ms"] = Median(busyBareCpu);
    state.counters["busy_cpu_ratio"] = Median(cpuRatio);
    state.counters["quiet_cpu_ms"] = Median(quietCpu);
    state.counters["copy_ms"] = Median(copy);
    state.counters["query_ms"] = Median(query);
    state.counters["list_ms"] = Median(list);
    state.counters["list_MB"] = listBytes / (1024 * 1024);
}
BENCHMARK(BM_BillingListUserPath)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::kUnderAddressSanitizer ? 1 : 5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The children print their figures for the parent to read: in the C locale, as every number here.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == u"--first-choice") return FirstChoiceChild(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == u"--main-window") return MainWindowChild(args[2], args[3].toInt());
    if (args.size() == 6 && (args[1] == u"--bare" || args[1] == u"--floor"))
        return BareChild(args[2], args[3].toInt(), args[4], args[5], args[1] == u"--floor");
    return rudavi::bench::RunBenchmarks(argc, argv);
}
