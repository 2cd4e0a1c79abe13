// TCadCConta: the account-code register - every registered code with its name, in name order, and the
// commands add, delete and change (each through TEdCConta and the main window's `CContaT`). Opened
// modally by the account-code dialog (TCodConta) and made for one use; the grid's query `CContaQuery`
// belongs to the main window and stays open after the register closes. Delete and change are offered
// only while a row exists. User-interface thread.
#pragma once

#include <QDialog>

class QHeaderView;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace rudavi {

class AccountCodesHost;
class TDaoTableModel;

class TCadCConta : public QDialog {
public:
    // The header's sections, in pixels for the standard font (a wider word widens its section).
    static constexpr int kNameWidth = 156;
    static constexpr int kCodeWidth = 49;

    explicit TCadCConta(AccountCodesHost& host, QWidget* parent = nullptr);
    ~TCadCConta() override;

    void FormCreate();
    void FormShow();
    void Button1Click(); // add
    void Button2Click(); // delete the selected row
    void Button3Click(); // change the selected row
    void Button4Click(); // Ok: closes

    QHeaderView* HeaderControl1;
    QTableView* DBGrid1;
    QPushButton *Button1, *Button2, *Button3, *Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Delete and change while the register has a row.
    void EnableRowButtons();
    // The grid's selection on the row of `code` after a write.
    void SelectCode(const QString& code);
    void FitColumns();
    void ShowDatabaseError(const std::exception& error);

    AccountCodesHost& host_;
    QStandardItemModel* headerModel_;
    TDaoTableModel* grid_;
};

} // namespace rudavi
