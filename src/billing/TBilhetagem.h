// TBilhetagem: the billing list window. It shows the calls the billing query selects (its opener has
// set the query on the working copy) as fixed-column call-record lines, with their count and total
// duration; it can show phone-book names in place of numbers, narrow the list with the number filter
// (TFiltroNum, which rewrites the query's number-filter line and sort), print the list and save it as
// a text file. The opener may set the two group filters before showing it modally; Ok ends with
// Accepted and closes the opener's chain, Cancel with Rejected. The calls live in a list model that
// makes a line only for the rows on screen (and for the print-out and the saved file), so that a month
// of calls costs one compact row each. User-interface thread; a long month is read on a BackgroundJob,
// which hands the window its first screen and then the whole month as news.
#pragma once

#include "billing/BillingList.h"
#include "billing/BillingListModel.h"
#include "billing/ListPrintSave.h"

#include <QDialog>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

class QCheckBox;
class QHeaderView;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTimer;
class QToolButton;

namespace rudavi {

class BackgroundJob;
class BillingWindowHost;

class TBilhetagem : public QDialog {
    Q_OBJECT
public:
    // The saved file reaches the disk through `steps`, which outlive the window.
    explicit TBilhetagem(BillingWindowHost& host, QWidget* parent = nullptr,
                         FileSteps& steps = RealFileSteps());
    // The month's list goes with the window, and the memory it took goes back to the system.
    ~TBilhetagem() override;

    void FormCreate();
    void FormShow();
    void CheckBox1Click();
    void FiltroClick();
    void Button2Click();
    void Button4Click();
    // Reads the query into the list, with the count and the total. A long month is read on a job of its
    // own (BackgroundJob), the window drawn and answering meanwhile: its first screen shows as soon as it is
    // read, with the count so far and a progress bar, and the whole month once read (a query in an order no
    // index gives, as the number filter's, sorts the whole month before its first row); printing and
    // saving wait for it from the event loop. A month of few calls is read at once.
    void FillBillingList();
    // True while a long month is still being read.
    bool Reading() const { return reader_ != nullptr; }
    // Waits for the rest of the month now (tests).
    void FinishReading();

    // A month is read on a job of its own when the working copy may hold more calls than this. Fewer
    // are read at once, in about ten milliseconds for the most: the job's thread, its first screen and
    // its news would cost a short month more than its reading does.
    qint64 PartsFromCalls = 10000;
    // How long the print-out and the saved file work in one turn of the event loop: short enough that on
    // a core shared with another program, which takes half of its time, the window still answers within
    // a tenth of a second.
    std::chrono::milliseconds JobSliceTime{10};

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
    void ShowTotals();
    // A database error: the calls read before stay listed and counted.
    void EndReading(const std::exception* error);
    // The reading job's news, from the event loop: the first screen read, and the whole month (or as
    // far as it was read when an error came).
    void TakeReadingNews();
    // The whole month read (as far as it was when `error` came), on this window's thread: shown, and
    // the reading ended.
    void TakeWholeMonth(BillingListModel::Calls& calls, const std::exception_ptr& error);
    // The reading job stopped (a sort in progress broken off) and waited for; its news go with it.
    void StopReading();

    BillingWindowHost& host_;
    FileSteps& steps_;
    QStandardItemModel* headerModel_;
    BillingListModel* lines_;
    bool shown_ = false;
    BillingListTotals totals_;
    std::unique_ptr<BillingListReader> reader_;
    // The calls the reading job has read so far, set by its work on the job's thread and shown by the
    // progress timer: a count of calls, where the job's own progress is a share.
    std::atomic<qint64> callsRead_{0};
    // Reads a long month with `reader_`, and is cancelled between two runs of rows; it hands over the
    // first screen, then the whole month and its error, as news (declared after the reader, so gone
    // before it).
    std::unique_ptr<BackgroundJob> reading_;
    // Shows how far the month is read.
    QTimer* progress_;
};

} // namespace rudavi
