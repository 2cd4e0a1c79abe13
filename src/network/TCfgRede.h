// TCfgRede: the station table window: the rows of NetCfg (extension, host, the two billing rights),
// with insert, edit (also a double click on a row), delete after a question, and the password change.
// Opened modally from the settings dialog once the network database is connected exclusively with a
// login; a table that cannot be used (missing, or its first field not text) is reported and the window
// closes itself 100 ms later with Cancel. Edit and delete act on the selected row itself.
// User-interface thread.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QHeaderView;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace rudavi {

class IntervalTimer;
class NetworkDatabase;
class StationTableHost;
class TDaoTableModel;
class TModificaCfgRede;

class TCfgRede : public QDialog {
    Q_OBJECT
public:
    // `timer`: Timer1 (null: a real 100 ms timer).
    TCfgRede(StationTableHost& host, NetworkDatabase& database,
             std::unique_ptr<IntervalTimer> timer = nullptr, QWidget* parent = nullptr);
    ~TCfgRede() override;

    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Timer1Timer();

    // The row dialog and the password window, modally (default: exec()).
    std::function<int(QDialog&)> RunModal;

    QTabWidget* PageControl1;
    QWidget* TabSheet2;
    QHeaderView* HeaderControl2;
    QTableView* DBGrid2;
    TDaoTableModel* CfgRedeSrc;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    IntervalTimer& Timer1() { return *timer1_; }

    // The grid's columns in their order, by field name (tests).
    QStringList GridColumns() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // RAMAL, HOST, BILHETE, PRIV in that order, as wide as the header's sections; AGENDA hidden; the
    // rights shown as a tick.
    void LayOutGrid();
    void FitHeader();
    void ShowTableError();
    void EnableRowButtons();
    void ShowDatabaseError(const std::exception& error);

    StationTableHost& host_;
    NetworkDatabase& database_;
    std::unique_ptr<IntervalTimer> timer1_;
    QStandardItemModel* headerModel_;
    bool shown_ = false;
    bool closed_ = false;
};

} // namespace rudavi
