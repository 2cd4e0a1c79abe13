// TLigacoes: the call list - the total call time of each extension and each account code in the
// period the billing query selects, longest first, with the grand total; it prints and saves the grid,
// shows it as a pie chart (TGraphForm), and a double-click on a row opens the billing list (TBilhetagem)
// narrowed to that row's calls. The rows are built from the billing query when the window is shown
// and freed when it closes. Ok (also Enter and Escape) ends with Accepted, which closes its opener
// too; Cancel with Rejected. User-interface thread; the rows of a long month are counted on a job of
// their own (CallStatisticsBuild), the window drawn and answering meanwhile, its list's commands off
// and a line saying that the calls are being summed until the whole grid shows at once.
#pragma once

#include "billing/TGeraLig.h"
#include "settings/FileSteps.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rudavi {

class BillingWindowHost;
class CallStatisticsBuild;

class TLigacoes : public QDialog {
    Q_OBJECT
public:
    // The saved file reaches the disk through `steps`, which outlive the window (and the billing list
    // it opens, which is given them too).
    explicit TLigacoes(BillingWindowHost& host, QWidget* parent = nullptr,
                       FileSteps& steps = RealFileSteps());
    // A count still running is broken off and waited for.
    ~TLigacoes() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    // Prints the caption and the grid.
    void Button1Click();
    // Saves the caption and the grid as a text file.
    void Button3Click();
    // The rows as a pie chart.
    void Button4Click();
    // The billing list narrowed to the current row's extension or account code.
    void StringGrid1DblClick();

    // True while a long month's rows are being counted.
    bool Building() const;
    // Waits for the count now, and shows its rows (tests).
    void FinishBuilding();

    // The rows are counted on a job of their own when the working copy may hold more calls than this;
    // fewer are counted at once, in a few milliseconds at most.
    qint64 PartsFromCalls = 10000;

    // The head of the rows (ranked, linked by nextByRank) while the window shows them; null when none.
    const ligacao_t* CallRows() const { return callRows_.empty() ? nullptr : callRows_.front().get(); }

    // The grid as the original's string grid counts it: row 0 is the header.
    int GridRowCount() const;
    QString Cell(int column, int row) const;
    // Every grid row, the header first, as printed and saved: column 0 in 40 characters, column 1.
    QStringList GridLines() const;

    QTableWidget* StringGrid1;
    QLabel* Label1;
    QLineEdit* Edit1;
    // "Somando as ligações..." while the rows are counted.
    QLabel* Label2;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button2;

    static constexpr int kColumnWidth = 180;
    static constexpr int kRowHeight = 20;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString Text(int number) const;
    // The count's end: the grid and the total, or the error's box and an empty list.
    void TakeRows(CallStatistics& rows, const CallTotal& total, const std::exception* error);
    // The list's commands off, and the line about the count shown, while it runs.
    void ShowBuilding(bool building);

    BillingWindowHost& host_;
    FileSteps& steps_;
    CallStatistics callRows_;
    std::unique_ptr<CallStatisticsBuild> build_;
};

} // namespace rudavi
