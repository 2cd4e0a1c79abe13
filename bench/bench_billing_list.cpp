// The billing list as the user waits for it, against a bare SQLite program doing the same work, and the
// window's thread watched all along by an event-loop probe.
//
// A year of RUDAVI_BENCH_ROWS calls (default 100,000; 1,000,000 is a busy site, 3,000,000 a very busy one)
// is written into the yearly billing file by the capture's own table creation, one month table each, with
// the traffic of an office: weekdays busy from 8 to 18, Saturdays light, Sundays and nights nearly silent;
// June holds 8.05 % of the year, January (the firm's collective holidays) 0.5 %. The path timed is the
// user's, from the month chosen to the list shown:
//   - the chooser's copy of the month table into the working copy (on the copy's own thread), with its
//     index;
//   - the filter dialog's period preset (the month's first and last call, in minutes) and its query;
//   - the billing list window built, filled with its lines and totals, and drawn.
// The bare program uses the sqlite3 C API only: ATTACH the year file, INSERT INTO a table of a new file
// SELECT the month's rows WHERE DATA BETWEEN the bounds, CREATE INDEX on DATA, then a step loop over the
// same period in DATA order reading all eight columns as text, each row formatted into a fixed-width line,
// with the count and the total duration the list shows.
//
// Every figure is given in wall time (_ms) and in CPU time (_cpu_ms) side by side. CPU time is the
// process's, every thread counted (the copy, a sort and the checks run on threads of their own), so that
// it compares with the bare program's single thread; on a shared core the wall time also counts the turns
// of other programs. A ratio whose wall time is more than twice its CPU time is a wait, not a speed: its
// counter "<figure>_wait" is 1 and the table printed after the run says WAIT beside it. The probe is a
// 5 ms timer of the window's event loop; "_gap_ms" is the longest time between two of its ticks, that is
// the longest the window's thread did not draw or answer (goal: under 100 ms).
//
// BM_BillingListFirstChoice follows the user from the start of the program, each measurement in a child
// process of this benchmark (started again with "--first-choice" or "--main-window"):
//   first / later                         the first choice after start and the later ones of the same
//                                         process (calls view's parts: chooser list, copy, filter dialog's
//                                         Ok, list read whole); goals: CPU / bare under 1.3 (first) and 1.2
//                                         (later), busy month at 1M and 3M; quiet month's first choice
//                                         under 50 ms.
//   bare, floor                           the bare program, and a floor (no syncs, one screen of lines).
//   shown_B_per_row, closed_MB_above_idle the process's own resident memory (RssAnon) with June shown,
//                                         per call, and once the windows closed.
//   main_window_*                         the same path in the real program: a child that makes the main
//                                         window on a copy of the year's folder (three year files) and
//                                         chooses the month through its menu item "Consulta":
//     chooser_at_start_ms                 from the menu to the chooser drawn, while the start's check
//                                         reads the year files; chooser_after_change_ms: the same after
//                                         the year's file was changed by another program (its check runs
//                                         again). Goal: under 100 ms.
//     start_gap_ms                        the longest gap from the window shown until the start's checks
//                                         have read every file.
//     first_screen_ms                     from the filter's Ok to the list's first screen drawn (goal at
//                                         3M: under 250); first_ms / first_cpu_ms the whole month listed.
//     names_*, plain_*, sort_*            the names toggled on (goal: within 1.5 times the plain list),
//                                         off again, and the number filter's sort by duration.
//     print_*, print_cancel_ms, save_*    the month printed into a PDF file, a print stopped by Cancel
//                                         (from the press to the end), the month saved as text.
//     *_gap_ms                            the probe's longest gap in each step.
//
// BM_BillingListUserPath: the path's parts in one process, each iteration the window then the bare program.
// BM_CallsView: the calls view (the call totals by extension and account code) opened on the busy month,
// its grid filled, and the longest gap of the window's event loop meanwhile (goal: under 100 ms).
// BM_PrintDialog: the print dialog of the lists opened and drawn, and the longest gap meanwhile.
// BM_BillingFileCheck: the checks of the year file's pages (the start's, and the chooser's after a change by
// another program): the quick reading and the thorough one that follows it, per million rows, against the
// engine's quick check with the tables' CHECK constraints.
//
// RUDAVI_BENCH_YEAR_DIR keeps the year between runs (see Year); a child runs on its own as
//   bench_billing_list --first-choice|--main-window <folder> <month>
//   bench_billing_list --bare|--floor <folder> <month> "<from yyyy-MM-dd HH:mm:ss>" "<to ...>"
#include "billing/BillingChooser.h"
#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "billing/BillingFilter.h"
#include "billing/BillingQuery.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingTableCopy.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallAccountingService.h"
#include "billing/CallList.h"
#include "billing/ListProgressWindow.h"
#include "billing/TBilhetagem.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "billing/TFiltroNum.h"
#include "billing/TGeraLig.h"
#include "billing/TLigacoes.h"
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/AtomicFileWriter.h"
#include "settings/LangText.h"
#include "settings/ProcessMemory.h"
#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"
#include "shell/LocalDatabase.h"
#include "shell/TMainForm.h"

#include "BenchSupport.h"
#include "support/ScriptedFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <unistd.h>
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

// The event loop run until `done`, sleeping between its events as the program's own loop does (a loop
// that spins would count its own time as the work's).
bool RunUntil(const std::function<bool()>& done, int limitMs = 600000) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A step's wall and CPU time.
struct Span {
    Clock::time_point start = Clock::now();
    double cpu0 = bench::ProcessCpuSeconds();
    long faults0 = bench::MinorFaults();
    double Ms() const { return Milliseconds(start); }
    double CpuMs() const { return 1000 * (bench::ProcessCpuSeconds() - cpu0); }
    double Faults() const { return static_cast<double>(bench::MinorFaults() - faults0); }
};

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
    double copyCpu = 0, queryCpu = 0, listCpu = 0;
    double cpu = 0; // the process's CPU time over the whole path
    int lines = 0;
    // The bounds the preset gave the query (to the minute, as the filter dialog's boxes hold them).
    std::pair<QDateTime, QDateTime> period;
    double total() const { return copy + query + list; }
};

// The month chosen as the chooser and the filter dialog choose it: copied into the working copy, and the
// billing query set to the period the filter dialog presets (its first and last call, to the minute).
void ChooseMonth(BenchHost& host, const QString& folder, int month, PathTimes& times) {
    const double cpu0 = bench::ProcessCpuSeconds();
    auto t0 = Clock::now();
    QString error;
    if (!CopyBillingTable(folder, BillingFileName(QDate(kYear, 1, 1), false), MonthTable(month),
                          host.cDatabase, host.cTable, host.cQuery, &error))
        host.prompts.Error(error, QString());
    times.copy = Milliseconds(t0);
    times.copyCpu = 1000 * (bench::ProcessCpuSeconds() - cpu0);
    const double cpu1 = bench::ProcessCpuSeconds();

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
    times.queryCpu = 1000 * (bench::ProcessCpuSeconds() - cpu1);
    times.period = {ini.value_or(QDateTime()), fim.value_or(QDateTime())};
}

// The user's path, as the chooser, the filter dialog and the list window walk it.
PathTimes UserPath(BenchHost& host, const QString& folder, int month, double* listBytes = nullptr) {
    PathTimes times;
    bench::ReleaseFreedHeap();
    const double cpu0 = bench::ProcessCpuSeconds();
    ChooseMonth(host, folder, month, times);
    const double cpu2 = bench::ProcessCpuSeconds();

    const size_t heapBefore = bench::HeapInUse();
    const auto t0 = Clock::now();
    {
        TBilhetagem window(host);
        window.show();
        // A long month's first row comes from a thread of its own and the rest from the event loop.
        RunUntil([&] { return !window.Reading(); });
        window.repaint();
        times.list = Milliseconds(t0);
        times.listCpu = 1000 * (bench::ProcessCpuSeconds() - cpu2);
        if (listBytes) *listBytes = static_cast<double>(bench::HeapInUse()) - static_cast<double>(heapBefore);
        times.lines = window.LigTot->text().section(u' ', -1).toInt();
    }
    times.cpu = 1000 * (bench::ProcessCpuSeconds() - cpu0);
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
    const double cpu0 = bench::ProcessCpuSeconds();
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
    result.cpu = 1000 * (bench::ProcessCpuSeconds() - cpu0);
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
                                                       QString* error) override {
        return StartWorkingCopy(folder_, file, table, windows_.cDatabase, windows_.cTable, windows_.cQuery,
                                error);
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
    long faults = 0;          // the pages faulted in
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
        // A long month shows its first screen first, and is read on from the event loop; then drawn
        // again with the rest. A month read whole before it was first drawn is on the screen already.
        result.firstScreenMs = Milliseconds(start);
        if (auto* list = qobject_cast<TBilhetagem*>(&dialog); list && list->Reading()) {
            RunUntil([&] { return !list->Reading(); });
            dialog.repaint();
        }
        result.ms = Milliseconds(start);
        result.cpu = 1000 * (bench::ProcessCpuSeconds() - cpuStart);
        result.faults = bench::MinorFaults() - faultsStart;
        if (auto* list = qobject_cast<TBilhetagem*>(&dialog))
            result.lines = list->LigTot->text().section(u' ', -1).toInt();
        result.shownKb = ResidentKilobytes();
        result.shownVmKb = bench::StatusKilobytes("VmRSS:");
        return QDialog::Rejected;
    }
    Clock::time_point start;
    double cpuStart = 0;
    long faultsStart = 0;
    ChoiceResult result;
};

// One choice as the user makes it: the chooser's list, the month copied, the filter dialog shown and its
// Ok pressed (which shows the list).
ChoiceResult Choose(MeasuringHost& host, BillingFileChecks& checks, const QString& folder, int month) {
    host.start = Clock::now();
    host.cpuStart = bench::ProcessCpuSeconds();
    host.faultsStart = bench::MinorFaults();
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
    // The program's own window is up before the user chooses anything: the fonts and the style are
    // loaded by then (the main-window child measures the program itself).
    QLabel window(QStringLiteral("Rudavi"));
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    const long idleKb = ResidentKilobytes();
    const long idleVmKb = bench::StatusKilobytes("VmRSS:");
    const ChoiceResult first = Choose(host, checks, folder, month);
    // The memory after the windows have closed and the program has been idle a while, when the heap's
    // free pages have gone back to the system (the wait itself is not sat out here).
    GiveFreedMemoryBack();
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
        "shown_vm_kb=%ld closed_vm_kb=%ld first_faults=%ld\n",
        first.ms, first.cpu, first.lines, idleKb, first.shownKb, closedKb, Median(later), Median(laterCpu),
        ResidentKilobytes(), host.prompts.boxes, first.copiedKb, first.firstScreenMs, idleVmKb,
        first.shownVmKb, closedVmKb, first.faults);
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

// The real program: its main window made on a folder of its own beside the year's (a station set up
// there: its language files, the exchange's image, its settings and network database, and three year
// files, the year's and two more of the same size, linked to its bytes), shown, and the month chosen
// through its own menu item "Consulta" of "Bilhetagem" as a user does it, every step from the event loop:
// the chooser with the year's file and the month picked and its Ok, the filter dialog's Ok, and the list
// shown with its totals; then its names, the number filter's sort, a print-out into a PDF file, one
// stopped by Cancel and a saved file; the same menu item again for later choices. One line of results.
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

// The window's thread watched from its own event loop: a 5 ms timer, and the longest time between two of
// its ticks.
class LoopProbe {
public:
    LoopProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        timer_.start(5);
    }
    // The longest gap since the last call, the gap still open counted.
    double TakeMs() {
        Tick();
        const double gap = static_cast<double>(longest_) / 1e6;
        longest_ = 0;
        return gap;
    }

private:
public:
    // RUDAVI_BENCH_GAPS=<ms> writes every gap longer than that to the error output, with the step at hand.
    std::string step;

private:
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        if (report_ > 0 && now - last_ > report_ * 1000000)
            std::fprintf(stderr, "gap %.1f ms ending at %.1f ms, in %s\n", (now - last_) / 1e6, now / 1e6,
                         step.c_str());
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    const long report_ = qEnvironmentVariableIntValue("RUDAVI_BENCH_GAPS");
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Whether a widget has been drawn since it was last asked.
class PaintWatch : public QObject {
public:
    // `drawing` is called as each drawing starts (what it sees is what is drawn).
    explicit PaintWatch(QWidget* widget, std::function<void()> drawing = {})
        : widget_(widget), drawing_(std::move(drawing)) {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
            if (drawing_) drawing_();
        }
        return false;
    }

private:
    QPointer<QWidget> widget_;
    std::function<void()> drawing_;
};

int MainWindowChild(const QString& yearFolder, int month) {
    // Three year files of the year's size in a folder of the station's own: the start reads them all.
    const QString folder = QDir(yearFolder).filePath(QStringLiteral("station"));
    QDir().mkpath(folder);
    const QString yearName = BillingFileName(QDate(kYear, 1, 1), false);
    const QString year = QDir(yearFolder).filePath(yearName);
    for (const int y : {kYear - 1, kYear, kYear + 1}) {
        const QString name = QDir(folder).filePath(BillingFileName(QDate(y, 1, 1), false));
        if (!QFile::exists(name) &&
            ::link(QFile::encodeName(year).constData(), QFile::encodeName(name).constData()) != 0)
            QFile::copy(year, name);
    }
    SetUpStation(folder);
    SilentPrompts prompts;
    test::ScriptedFileDialogs files;
    std::map<std::string, double> r;
    const auto put = [&r](const std::string& name, double value) { r[name] = value; };
    TMainForm form{ProgramFolder(folder), prompts};
    form.Terminate = [] {};
    form.SetFileDialogs(&files);
    // Each modal window is shown and its user's act comes from the event loop, as the user's own.
    std::function<void(QDialog&)> act;
    form.RunModal = [&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            // A copy: an act may hand the next windows another act.
            if (const std::function<void(QDialog&)> current = act) current(dialog);
        });
        return dialog.exec();
    };
    BillingFileChecks& checks = form.Accounting().FileChecks();
    QAction* item = form.MenuItem(QStringLiteral("consulta1"));
    if (!item) return 1;
    const QString table = MonthTable(month);

    LoopProbe probe;
    Span start;
    form.show();
    // The chooser opened at once, while the start's check reads the three files: drawn, then cancelled.
    const auto chooserDrawn = [&](const char* name) {
        Span span;
        act = [&](QDialog& dialog) {
            auto* chooser = qobject_cast<TChBilhet*>(&dialog);
            if (!chooser) return dialog.reject();
            PaintWatch paint(chooser);
            RunUntil([&] { return paint.painted; }, 10000);
            put(std::string(name) + "_ms", span.Ms());
            put(std::string(name) + "_cpu_ms", span.CpuMs());
            put(std::string(name) + "_checking", checks.Idle() ? 0 : 1);
            chooser->Button2->click();
        };
        item->trigger();
    };
    chooserDrawn("chooser_at_start");
    RunUntil([&] { return checks.Idle(); }, 600000);
    put("start_ms", start.Ms());
    put("start_gap_ms", probe.TakeMs());
    // The year's file changed by another program: its pages are read again, the chooser drawn meanwhile.
    {
        QFile touched(QDir(folder).filePath(yearName));
        touched.open(QIODevice::ReadWrite);
        touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    probe.TakeMs();
    chooserDrawn("chooser_after_change");
    put("chooser_gap_ms", probe.TakeMs());
    RunUntil([&] { return checks.Idle(); }, 600000);

    // A phone book whose external numbers name some of the month's calls, for the names.
    {
        TDaoDatabase main;
        main.SetDatabase(QDir(folder).filePath(QStringLiteral("rudavi.mdb")));
        main.SetConnected(true);
        auto db = main.CoreDatabase();
        // The same phone book in every child, the station's folder being kept between them.
        db->Exec(QStringLiteral("DELETE FROM agenda"));
        db->Exec(QStringLiteral("ATTACH '%1' AS y").arg(year));
        db->Exec(QStringLiteral(
                     "INSERT INTO agenda (NOME, NUMERO, INTERNO) SELECT 'Cliente ' || NUMERO, NUMERO, 0 FROM "
                     "(SELECT DISTINCT NUMERO FROM y.\"%1\" WHERE NUMERO <> '-' LIMIT 5000)")
                     .arg(table));
        db->Exec(QStringLiteral("DETACH y"));
        main.SetConnected(false);
    }

    // A choice: the chooser's Ok, the filter dialog's Ok, and the list whole; `more` then works the list.
    const auto choose = [&](const std::string& name, const std::function<void(TBilhetagem&)>& more) {
        Span span;
        Span filterOk;
        probe.TakeMs();
        act = [&](QDialog& dialog) {
            if (auto* chooser = qobject_cast<TChBilhet*>(&dialog)) {
                probe.step = "the chooser's Ok and the copy";
                chooser->ComboBox1->setCurrentText(yearName);
                const auto items = chooser->ListBox1->findItems(table, Qt::MatchExactly);
                if (items.size() == 1) chooser->ListBox1->setCurrentItem(items[0]);
                chooser->Button1->click();
            } else if (auto* filter = qobject_cast<TFiltroBilhet*>(&dialog)) {
                put(name + "_copy_ms", span.Ms());
                filterOk = Span();
                probe.step = "the filter's Ok";
                filter->Button1->click();
            } else if (auto* list = qobject_cast<TBilhetagem*>(&dialog)) {
                // Whether the last drawing showed the month read whole.
                bool drawnWhole = false;
                PaintWatch paint(list->ListBox1->viewport(), [&] { drawnWhole = !list->Reading(); });
                RunUntil([&] { return list->ListBox1->model()->rowCount() > 0 && paint.painted; }, 60000);
                put(name + "_first_screen_ms", filterOk.Ms());
                probe.step = "the list read";
                RunUntil([&] { return !list->Reading(); }, 600000);
                // The rest of a long month and its totals drawn; a month read whole before its first
                // drawing is on the screen already.
                if (!drawnWhole) list->repaint();
                put(name + "_ms", span.Ms());
                put(name + "_cpu_ms", span.CpuMs());
                put(name + "_faults", span.Faults());
                put(name + "_gap_ms", probe.TakeMs());
                put(name + "_lines", list->LigTot->text().section(u' ', -1).toInt());
                if (more) more(*list);
                probe.step = "the list's Ok";
                list->Button3->click();
            } else {
                dialog.reject();
            }
        };
        item->trigger();
    };
    // A step of the list's: `step` started, the list read again to its end.
    const auto listStep = [&](TBilhetagem& list, const std::string& name, const std::function<void()>& step) {
        probe.TakeMs();
        probe.step = name;
        Span span;
        step();
        RunUntil([&] { return !list.Reading(); }, 600000);
        put(name + "_ms", span.Ms());
        put(name + "_cpu_ms", span.CpuMs());
        put(name + "_gap_ms", probe.TakeMs());
    };
    const QString pdf = QDir(folder).filePath(QStringLiteral("lista.pdf"));
    choose("first", [&](TBilhetagem& list) {
        listStep(list, "names", [&] { list.CheckBox1->click(); });
        listStep(list, "plain", [&] { list.CheckBox1->click(); });
        // The number filter's order by duration, descending.
        const auto previous = act;
        act = [&](QDialog& dialog) {
            if (auto* filter = qobject_cast<TFiltroNum*>(&dialog)) {
                filter->CheckBox5->setChecked(true);
                filter->CheckBox5Click();
                filter->RadioButton12->setChecked(true);
                filter->RadioButton10->setChecked(true);
                filter->Button1->click();
            } else if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(pdf);
                print->done(QDialog::Accepted);
            } else {
                dialog.reject();
            }
        };
        listStep(list, "sort", [&] { list.Filtro->click(); });
        listStep(list, "print", [&] { list.Button2->click(); });
        put("print_pages", [&] {
            QFile out(pdf);
            if (!out.open(QIODevice::ReadOnly)) return 0;
            static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![s\w]))"));
            const QString text = QString::fromLatin1(out.readAll());
            int pages = 0;
            for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++pages;
            return pages;
        }());
        // The benchmark's own reading of the file is no gap of the program's.
        probe.TakeMs();
        // A print-out stopped by Cancel after a second: from the press to the window's end of it.
        Clock::time_point pressed;
        QTimer::singleShot(1000, &list, [&] {
            if (auto* progress = list.findChild<ListProgressWindow*>()) {
                pressed = Clock::now();
                progress->Cancel->click();
            }
        });
        list.Button2->click();
        put("print_cancel_ms", pressed == Clock::time_point() ? -1 : Milliseconds(pressed));
        files.Answer(QDir(folder).filePath(QStringLiteral("lista.txt")));
        listStep(list, "save", [&] { list.Button4->click(); });
        act = previous;
    });
    std::vector<double> later, laterCpu;
    for (int n = 0; n < 2; ++n) {
        choose("later", {});
        later.push_back(r["later_ms"]);
        laterCpu.push_back(r["later_cpu_ms"]);
    }
    put("later_ms", Median(later));
    put("later_cpu_ms", Median(laterCpu));
    put("boxes", prompts.boxes);
    for (const auto& [name, value] : r) std::printf("%s=%.3f ", name.c_str(), value);
    std::printf("\n");
    std::fflush(stdout);
    form.close();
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

// The counters of a benchmark printed once more as a table: each figure's wall and CPU time side by side,
// its ratio, and WAIT where the wall time is more than twice the CPU time.
void PrintFigures(const char* title, const std::map<std::string, double>& counters) {
    std::printf("\n%s\n", title);
    for (const auto& [name, value] : counters) {
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "_ms") != 0) continue;
        if (name.size() > 7 && name.compare(name.size() - 7, 7, "_cpu_ms") == 0) continue;
        const std::string base = name.substr(0, name.size() - 3);
        const auto cpu = counters.find(base + "_cpu_ms");
        if (cpu == counters.end()) {
            std::printf("  %-44s %10.1f ms\n", name.c_str(), value);
            continue;
        }
        const bool wait = value > 2 * cpu->second;
        std::printf("  %-44s wall %10.1f ms  cpu %10.1f ms%s\n", base.c_str(), value, cpu->second,
                    wait ? "  WAIT (wall > 2 x cpu)" : "");
    }
    for (const auto& [name, value] : counters)
        if (name.find("ratio") != std::string::npos || name.find("per_row") != std::string::npos ||
            name.find("_MB") != std::string::npos)
            std::printf("  %-44s %10.3f\n", name.c_str(), value);
}

// Every "<figure>_ms" with a "<figure>_cpu_ms" beside it gets "<figure>_wait": 1 when its wall time is more
// than twice its CPU time.
void MarkWaits(std::map<std::string, double>& counters) {
    std::map<std::string, double> waits;
    for (const auto& [name, value] : counters) {
        if (name.size() < 7 || name.compare(name.size() - 7, 7, "_cpu_ms") != 0) continue;
        const std::string base = name.substr(0, name.size() - 7);
        const auto wall = counters.find(base + "_ms");
        if (wall != counters.end()) waits[base + "_wait"] = wall->second > 2 * value ? 1 : 0;
    }
    counters.insert(waits.begin(), waits.end());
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
            if (real["first_lines"] != bare["bare_count"] || real["later_lines"] != bare["bare_count"] ||
                real["boxes"] != 0)
                miscounted = true;
            const auto add = [&](const std::string& key, double value) {
                samples[name + '_' + key].push_back(value);
            };
            add("first_ms", program["first_ms"]);
            add("first_cpu_ms", program["first_cpu"]);
            add("later_ms", program["later_ms"]);
            add("later_cpu_ms", program["later_cpu"]);
            add("first_faults", program["first_faults"]);
            add("bare_ms", bare["bare_ms"]);
            add("bare_cpu_ms", bare["bare_cpu"]);
            add("floor_ms", floor["bare_ms"]);
            add("floor_cpu_ms", floor["bare_cpu"]);
            add("first_cpu_ratio", program["first_cpu"] / bare["bare_cpu"]);
            add("later_cpu_ratio", program["later_cpu"] / bare["bare_cpu"]);
            add("first_wall_ratio", program["first_ms"] / bare["bare_ms"]);
            add("first_cpu_floor_ratio", program["first_cpu"] / floor["bare_cpu"]);
            add("calls", program["lines"]);
            add("first_screen_ms", program["first_screen_ms"]);
            // The real program's every figure, its wall and CPU time.
            for (const auto& [key, value] : real) add("main_window_" + key, value);
            add("main_window_first_cpu_ratio", real["first_cpu_ms"] / bare["bare_cpu"]);
            add("main_window_later_cpu_ratio", real["later_cpu_ms"] / bare["bare_cpu"]);
            add("main_window_names_cpu_ratio", real["names_cpu_ms"] / std::max(1e-3, real["plain_cpu_ms"]));
            add("main_window_names_wall_ratio", real["names_ms"] / std::max(1e-3, real["plain_ms"]));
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
    std::map<std::string, double> counters;
    for (const auto& [name, values] : samples) counters[name] = Median(values);
    MarkWaits(counters);
    for (const auto& [name, value] : counters) state.counters[name] = value;
    PrintFigures("BM_BillingListFirstChoice (medians; CPU: the whole process)", counters);
}
BENCHMARK(BM_BillingListFirstChoice)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::kUnderAddressSanitizer ? 1 : bench::BenchIterations(5));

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
        cpuRatio, quietCpu, quietBareCpu, copyCpu, queryCpu, listCpu;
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
        quietBareCpu.push_back(qb.cpu);
        copyCpu.push_back(b.copyCpu);
        queryCpu.push_back(b.queryCpu);
        listCpu.push_back(b.listCpu);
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
    std::map<std::string, double> counters{
        {"year_rows", year.rows},
        {"busy_calls", busyBareCount},
        {"quiet_calls", quietBareCount},
        {"busy_ms", Median(busy)},
        {"busy_bare_ms", Median(busyBare)},
        {"busy_wall_ratio", Median(ratio)},
        {"quiet_ms", Median(quiet)},
        {"quiet_bare_ms", Median(quietBare)},
        {"busy_cpu_ms", Median(busyCpu)},
        {"busy_bare_cpu_ms", Median(busyBareCpu)},
        {"busy_cpu_ratio", Median(cpuRatio)},
        {"quiet_cpu_ms", Median(quietCpu)},
        {"quiet_bare_cpu_ms", Median(quietBareCpu)},
        {"copy_ms", Median(copy)},
        {"copy_cpu_ms", Median(copyCpu)},
        {"query_ms", Median(query)},
        {"query_cpu_ms", Median(queryCpu)},
        {"list_ms", Median(list)},
        {"list_cpu_ms", Median(listCpu)},
        {"list_MB", listBytes / (1024 * 1024)},
    };
    MarkWaits(counters);
    for (const auto& [name, value] : counters) state.counters[name] = value;
    PrintFigures("BM_BillingListUserPath (medians; CPU: the whole process)", counters);
}
BENCHMARK(BM_BillingListUserPath)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::kUnderAddressSanitizer ? 1 : bench::BenchIterations(5));

// The checks of the year file's pages, as the start and the chooser make them: the quick reading (the
// engine's quick check without the tables' CHECK constraints) and the thorough one that follows it at
// low priority (the engine's integrity check with them), against the quick check with the constraints;
// per million rows.
void BM_BillingFileCheck(benchmark::State& state) {
    Year& year = TheYear();
    const QString path = QDir(year.path()).filePath(BillingFileName(QDate(kYear, 1, 1), false));
    std::vector<double> ms, cpu, thoroughMs, thoroughCpu, fullMs, fullCpu;
    bool wrong = false;
    const auto read = [&](BillingPageCheck depth, std::vector<double>& wall, std::vector<double>& used) {
        Span check;
        bool interrupted = false;
        wrong =
            wrong || ReadBillingFilePages(path, 0, {}, &interrupted, depth).state != BillingFileState::Sound;
        wall.push_back(check.Ms());
        used.push_back(check.CpuMs());
    };
    for (auto _ : state) {
        read(BillingPageCheck::Quick, ms, cpu);
        read(BillingPageCheck::Thorough, thoroughMs, thoroughCpu);
        Span full;
        {
            // Opened for writing, as the check opens a file (the engine leaves the CHECK constraints out of
            // the quick check of a file opened only for reading).
            auto db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite);
            SqliteStatement quick(db, QStringLiteral("PRAGMA quick_check"));
            while (quick.Step()) {
            }
        }
        fullMs.push_back(full.Ms());
        fullCpu.push_back(full.CpuMs());
    }
    if (wrong) state.SkipWithError("the year file was not found sound");
    const double millions = std::max(1e-6, year.rows / 1e6);
    std::map<std::string, double> counters{
        {"year_rows", year.rows},
        {"check_ms", Median(ms)},
        {"check_cpu_ms", Median(cpu)},
        {"check_per_million_rows_ms", Median(ms) / millions},
        {"check_per_million_rows_cpu_ms", Median(cpu) / millions},
        {"thorough_ms", Median(thoroughMs)},
        {"thorough_cpu_ms", Median(thoroughCpu)},
        {"thorough_per_million_rows_ms", Median(thoroughMs) / millions},
        {"thorough_per_million_rows_cpu_ms", Median(thoroughCpu) / millions},
        {"thorough_cpu_ratio_to_check", Median(thoroughCpu) / std::max(1e-3, Median(cpu))},
        {"with_constraints_ms", Median(fullMs)},
        {"with_constraints_cpu_ms", Median(fullCpu)},
        {"with_constraints_per_million_rows_ms", Median(fullMs) / millions},
        {"with_constraints_per_million_rows_cpu_ms", Median(fullCpu) / millions},
        {"check_cpu_ratio_to_with_constraints", Median(cpu) / std::max(1e-3, Median(fullCpu))},
    };
    MarkWaits(counters);
    for (const auto& [name, value] : counters) state.counters[name] = value;
    PrintFigures("BM_BillingFileCheck (medians; CPU: the whole process)", counters);
}
BENCHMARK(BM_BillingFileCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// The main database of a station that names its extensions and some account codes: the calls view looks
// each of its rows' names up there.
void NameTheStation(BenchHost& host, const QString& folder) {
    PrepareLocalDatabase(host.database, ProgramFolder(folder));
    host.database.SetConnected(true);
    auto db = host.database.CoreDatabase();
    db->Exec(QStringLiteral("DELETE FROM agenda; DELETE FROM cconta"));
    for (int ramal = 200; ramal < 264; ramal += 2)
        db->Exec(QStringLiteral("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES ('Ramal %1', '%1', 1)")
                     .arg(ramal));
    for (int code = 0; code < 1000; code += 3)
        db->Exec(QStringLiteral("INSERT INTO cconta (NOME, CONTA) VALUES ('Conta %1', '%1')")
                     .arg(code, 3, 10, QLatin1Char('0')));
    host.database.SetConnected(false);
}

// The calls view (the call totals of each extension and account code) opened on the busy month, as the
// date filter's Ok opens it: from its show to its grid filled and drawn (calls_view_ms), and the longest
// gap of the window's event loop meanwhile (calls_view_gap_ms; goal: under 100 ms). The rows and the
// total are those of the statistics built at once beside it (build_ms: that build alone).
void BM_CallsView(benchmark::State& state) {
    Year& year = TheYear();
    const QString folder = year.path();
    BenchHost host(folder);
    NameTheStation(host, folder);
    host.database.SetDatabase(QDir(folder).filePath(QString::fromLatin1(kLocalDatabaseName)));
    PathTimes path;
    ChooseMonth(host, folder, kBusyMonth, path);
    // The program's own window is up before the user opens the view: the fonts and the style are loaded
    // by then.
    QLabel window(QStringLiteral("Rudavi"));
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    std::vector<double> ms, cpu, gap, build;
    bool wrong = false;
    for (auto _ : state) {
        LoopProbe probe;
        probe.step = "the calls view";
        Span span;
        TLigacoes view(host);
        view.show();
        RunUntil([&] { return view.GridRowCount() > 1 || host.prompts.boxes != 0; }, 60000);
        view.repaint();
        ms.push_back(span.Ms());
        cpu.push_back(span.CpuMs());
        gap.push_back(probe.TakeMs());

        Span alone;
        CallTotal total;
        const CallStatistics rows = TGeraLig(host.cDatabase, host.cQuery, host.database).Build(&total);
        build.push_back(alone.Ms());
        wrong = wrong || view.GridRowCount() != static_cast<int>(rows.size()) + 1 ||
                view.Edit1->text() != FormatDuration(total.hours, total.minutes, total.seconds) ||
                view.Cell(0, 1) != rows.front()->label;
        view.done(QDialog::Rejected);
    }
    if (wrong || host.prompts.boxes != 0) state.SkipWithError("the calls view showed other rows, or a box");
    std::map<std::string, double> counters{
        {"year_rows", year.rows},
        {"calls_view_ms", Median(ms)},
        {"calls_view_cpu_ms", Median(cpu)},
        {"calls_view_gap_ms", Median(gap)},
        {"calls_view_longest_gap_ms", *std::max_element(gap.begin(), gap.end())},
        {"calls_view_first_gap_ms", gap.front()},
        {"build_ms", Median(build)},
    };
    MarkWaits(counters);
    for (const auto& [name, value] : counters) state.counters[name] = value;
    PrintFigures("BM_CallsView (medians; CPU: the whole process)", counters);
}
BENCHMARK(BM_CallsView)->Unit(benchmark::kMillisecond)->Iterations(bench::BenchIterations(5));

// The print dialog of the billing list and the calls view ("Imprime"), as the billing windows' host opens
// it: the printer made, the dialog made and shown, then closed. Its longest event-loop gap from the press
// to the dialog closed (print_dialog_gap_ms; the first opening of the process apart, *_first_*), and
// the making of the printer (printer_ms: Qt's print support and the printers' system, CUPS, asked for
// the default printer) and of the dialog (dialog_ms) alone, and the dialog drawn (dialog_shown_ms).
void BM_PrintDialog(benchmark::State& state) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    std::vector<double> gap, printerMs, dialogMs, shownMs;
    for (auto _ : state) {
        LoopProbe probe;
        probe.step = "the print dialog";
        bool closed = false;
        QTimer::singleShot(0, &window, [&] {
            Span span;
            QPrinter printer;
            printerMs.push_back(span.Ms());
            Span made;
            QPrintDialog dialog(&printer, &window);
            dialogMs.push_back(made.Ms());
            QTimer::singleShot(0, &dialog, [&] {
                PaintWatch paint(&dialog);
                RunUntil([&] { return paint.painted; }, 10000);
                shownMs.push_back(span.Ms());
                dialog.reject();
            });
            dialog.exec();
            closed = true;
        });
        RunUntil([&] { return closed; }, 60000);
        gap.push_back(probe.TakeMs());
    }
    std::map<std::string, double> counters{
        {"print_dialog_gap_ms", Median(gap)},
        {"print_dialog_longest_gap_ms", *std::max_element(gap.begin(), gap.end())},
        {"print_dialog_first_gap_ms", gap.front()},
        {"printer_ms", Median(printerMs)},
        {"printer_first_ms", printerMs.front()},
        {"dialog_ms", Median(dialogMs)},
        {"dialog_first_ms", dialogMs.front()},
        {"dialog_shown_ms", Median(shownMs)},
        {"dialog_shown_first_ms", shownMs.front()},
    };
    for (const auto& [name, value] : counters) state.counters[name] = value;
    PrintFigures("BM_PrintDialog (medians)", counters);
}
BENCHMARK(BM_PrintDialog)->Unit(benchmark::kMillisecond)->Iterations(bench::BenchIterations(5));

} // namespace

int main(int argc, char** argv) {
    // The children that stand for the program take their memory as the program does, from the start.
    if (argc > 1 &&
        (std::strcmp(argv[1], "--first-choice") == 0 || std::strcmp(argv[1], "--main-window") == 0))
        SetUpProcessMemory();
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
