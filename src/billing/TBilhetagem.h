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

#include <QDialog>
#include <array>
#include <chrono>
#include <memory>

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
    // time: what the first part read shows at once, with the count so far and a progress bar, and the rest
    // is read in later turns of the event loop, the list growing as it comes; printing and saving wait
    // for the whole month.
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
    std::chrono::milliseconds FirstPartTime{250};
    std::chrono::milliseconds LaterPartTime{50};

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

    BillingWindowHost& host_;
    QStandardItemModel* headerModel_;
    BillingListModel* lines_;
    bool shown_ = false;
    BillingListTotals totals_;
    std::unique_ptr<BillingListReader> reader_;
    // Counts the lists begun, so that a later part of a list replaced meanwhile reads nothing.
    unsigned fill_ = 0;
};

} // namespace rudavi
