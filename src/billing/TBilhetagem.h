// TBilhetagem: the billing list window. It shows the calls the billing query selects (its opener has
// set the query on the working copy) as fixed-column call-record lines, with their count and total
// duration; it can show phone-book names in place of numbers, narrow the list with the number filter
// (TFiltroNum, which rewrites the query's number-filter line and sort), print the list and save it as
// a text file. The opener may set the two group filters before showing it modally; Ok ends with
// Accepted and closes the opener's chain, Cancel with Rejected. The calls live in a list model that
// makes a line only for the rows on screen (and for the print-out and the saved file), so that a month
// of calls costs one compact row each. User-interface thread.
#pragma once

#include "billing/BillingList.h"
#include "billing/ListPrintSave.h"

#include <QDialog>
#include <array>
#include <chrono>
#include <memory>
#include <thread>

class QCheckBox;
class QHeaderView;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QToolButton;

namespace rudavi {

class BillingListModel;
class BillingWindowHost;

class TBilhetagem : public QDialog {
    Q_OBJECT
public:
    explicit TBilhetagem(BillingWindowHost& host, QWidget* parent = nullptr);
    // The month's list goes with the window, and the memory it took goes back to the system.
    ~TBilhetagem() override;

    void FormCreate();
    void FormShow();
    void CheckBox1Click();
    void FiltroClick();
    void Button2Click();
    void Button4Click();
    // Reads the query into the list, with the count and the total. A long month is read a part at a
    // time: its first screen shows at once, with the count so far and a progress bar, and the rest is
    // read in later turns of the event loop, the list growing as it comes; printing and saving wait for
    // the whole month, from the event loop. A query in an order no index gives (the number filter's)
    // sorts the whole month before its first row: that step is taken on a thread of its own, the window
    // drawn and answering meanwhile.
    void FillBillingList();
    // True while a long month is still being read.
    bool Reading() const { return reader_ != nullptr; }
    // Reads the rest of the month now.
    void FinishReading();

    // A month is read in parts only when the working copy may hold more calls than this (fewer are read
    // in a few tens of milliseconds); how long the first part may read before the window shows what it
    // has (at least a screen of calls is read first), and how long each later part reads between two
    // turns of the event loop.
    qint64 PartsFromCalls = 20000;
    std::chrono::milliseconds FirstPartTime{0};
    std::chrono::milliseconds LaterPartTime{40};
    // How long the print-out and the saved file work in one turn of the event loop.
    std::chrono::milliseconds JobSliceTime{40};

    // Set by the opener; empty: no filter.
    QString HuntGroupFilter;
    QString TrunkGroupFilter;
    // True while FormShow prepares the window.
    bool Loading = false;

    QHeaderView* HeaderControl1;
    QListView* ListBox1;
    QLabel* TempoTot;
    QLabel* LigTot;
    QProgressBar* Progresso;
    QCheckBox* CheckBox1;
    QToolButton* Filtro;
    QPushButton* Button4;
    QPushButton* Button2;
    QPushButton* Button1;
    QPushButton* Button3;

    // The lines shown, in order (tests, print, save).
    QStringList Lines() const;
    // The header line of the print-out and the saved file, from the header's current texts.
    QString HeaderLine() const;

    // The lines as the print-out and the saved file take them, made as they are written (the header line
    // first with `withHeader`), ready once the month is read.
    ListLines ListedLines(bool withHeader) const;

    // Pixel widths of the header's sections, the last one's minimum (the list's columns).
    static constexpr std::array<int, 8> kSectionWidths{33, 22, 33, 77, 43, 62, 49, 363};
    static constexpr int kLastSectionMinimum = 357;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Text(int number) const;
    // Reads the month on for `time` (at least `rows` rows first; until its end when `time` is zero and
    // rows is the largest), then shows the list as far as it is read, whole when the month has ended.
    void ReadPart(std::chrono::milliseconds time, qint64 rows);
    void ShowTotals();
    // A database error: the calls read before stay listed and counted.
    void EndReading(const std::exception* error);
    // The step to the first row, taken on its own thread, has ended: the first screen is read.
    void FirstRowReady(unsigned fill);
    // A step to the first row still running is broken off (`interrupt`) or waited for.
    void JoinFirstRow(bool interrupt);

    BillingWindowHost& host_;
    QStandardItemModel* headerModel_;
    BillingListModel* lines_;
    bool shown_ = false;
    BillingListTotals totals_;
    std::unique_ptr<BillingListReader> reader_;
    // Takes the step to a long month's first row.
    std::thread firstRow_;
    // Counts the lists begun, so that a later part of a list replaced meanwhile reads nothing.
    unsigned fill_ = 0;
};

} // namespace rudavi
