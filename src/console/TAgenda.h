// TAgenda: the phone book window - the external entries under 27 letter tabs ("*", "A".."Z") and the
// internal entries (named extensions), each in a read-only grid, with insert, edit, delete and dial.
// External entries are dialled as "0" and the number with the first digit renumbered, internal ones as
// stored; dialling needs the exchange on line and closes the window. Every change closes the list,
// writes through the table and reopens the list, so the grid shows the table as it is.
//
// The list is this window's own query (PhoneBook::AgendaQuery); the other readers of the table look
// names up with their own statements, so a redraw elsewhere never moves this grid. The database is
// connected while the window shows (a connection someone else holds is left as it was).
//
// Made by the main window's window factory at its first use and kept for the run (the console's
// phone-book key opens it). User-interface thread.
#pragma once

#include "console/PhoneBook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QTabBar;
class QTabWidget;
class QTableView;

namespace rudavi {

class AgendaHost;
class TDaoTableModel;

class TAgenda : public QWidget {
public:
    explicit TAgenda(AgendaHost& host, QWidget* parent = nullptr);
    ~TAgenda() override;

    // The buttons' work, as the buttons and the tests call it.
    void Button1Click(); // Ok
    void Button2Click(); // dial the current entry
    void Button3Click(); // delete the current entry
    void Button4Click(); // insert
    void Button5Click(); // edit the current entry

    PhoneBook& Book() { return book_; }
    QTabWidget* PageControl() const { return pageControl1_; }
    QTabBar* TabControl() const { return tabControl1_; }
    QTableView* ExternalGrid() const { return dbGrid1_; }
    QTableView* InternalGrid() const { return dbGrid2_; }
    QPushButton* DialButton() const { return button2_; }
    QPushButton* DeleteButton() const { return button3_; }
    QPushButton* EditButton() const { return button5_; }
    bool InternalPage() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void PageChanged(int page);
    void TabChanged(int tab);
    // Closes the query, lets `change` write, reopens the query and sets edit and delete.
    void Requery();
    void EnableEditing();
    // The editor for an insert (no key) or an edit of entry `key`; writes on Ok.
    void RunEditor(std::optional<qint64> key);
    void SelectTabOf(const QString& name);
    QString CurrentField(const char* name) const;

    AgendaHost& host_;
    PhoneBook book_;
    std::unique_ptr<PhoneBookConnection> connection_;
    QTabWidget* pageControl1_;
    QTabBar* tabControl1_;
    QTableView* dbGrid1_;
    QTableView* dbGrid2_;
    TDaoTableModel* model_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
    QPushButton* button4_;
    QPushButton* button5_;
    // Page and tab changes made by the window itself apply their conditions once, by hand.
    bool settingUp_ = false;
};

} // namespace rudavi
