// TImportBil: the window that imports the yearly billing databases of an older installation
// ("Bil20yy.mdb", "Mod20yy.mdb" in the program folder). A tree shows each older file with its tables,
// each with a mark (chosen or not); all start chosen. After a question naming how many tables of how many
// files, the chosen tables are copied into the current billing files (OlderBillingImport) with a
// progress gauge and a line naming the table in hand, while it is read and while it is written; one box
// then tells what was done: the tables and rows copied, those left out and why, and whether the import
// finished, was cancelled or stopped.
//
// The window comes first: it is shown, modal, before any reader runs; the files are listed from the
// event loop once it is up (the gauge over the files, a line naming the file in hand), and Cancel, Escape
// or the close box stop a listing as they stop an import. A line above the tree says where the window
// looks (the program folder, the names Bil20aa.mdb and Mod20aa.mdb) and why the list is empty when it is.
// The files are read by a reader that processes events meanwhile (the reader program in a child
// process), so the console and the call-record capture go on while the tree is built and while the rows
// come; the import writes through a database and table of its own, in slices with the events processed
// between them, while it holds the capture's billing files. A file that cannot be read is told while the
// tree is built and left out; an import that stops is told with file, table and row (or the reason: a
// damaged file), and the window stays open and usable. Enter never cancels: Cancelar is no default
// button. User-interface thread.
#pragma once

#include "billing/OlderBillingImport.h"

#include <QDialog>
#include <QStringList>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rudavi {

class CallRecordCapture;
class LangText;
class OlderBillingImport;
class OlderDatabaseReader;
class Prompts;
class TDaoDatabase;
class TDaoTable;

// What the window needs of the main window.
struct ImportBilContext {
    OlderDatabaseReader& reader;
    QString programDir;
    // The import's own database and table, never the capture's.
    TDaoDatabase& importDatabase;
    TDaoTable& importTable;
    const LangText& lang;
    Prompts& prompts;
    // The capture whose billing files are held while a table is written (OlderBillingImport.h); none in
    // a program without capture.
    CallRecordCapture* capture = nullptr;
    int rowsPerSlice = OlderBillingImport::kRowsPerSlice; // rows written between two turns of the event loop
};

class TImportBil : public QDialog {
    Q_OBJECT
public:
    TImportBil(ImportBilContext context, QWidget* parent = nullptr);
    ~TImportBil() override;

    // Rebuilds the tree from the older files of the program folder; run from the event loop once the
    // window is first shown, or called. Cancel meanwhile stops it and closes the window.
    void FormShow();
    // Toggles the mark of the current node under the marking rules; nothing without a current node.
    void TreeView1Click();
    // The import: the question, then the copy.
    void Button1Click();
    // While the files are read: stops the reading and closes the window once it has stopped; otherwise
    // closes the window (Cancel, Escape, the window's close box).
    void reject() override;

    QLabel* Label1 = nullptr; // where the window looks, the file in hand, why the list is empty
    QTreeWidget* TreeView1 = nullptr;
    QProgressBar* CGauge1 = nullptr;
    QPushButton* Button1 = nullptr; // import
    QPushButton* Button2 = nullptr; // cancel
    const QStringList& ChosenTables() const { return chosenTables_; }

    static int Mark(const QTreeWidgetItem* item);
    // A listing or an import is in hand.
    bool Busy() const { return reading_; }

signals:
    // The reader is asked for the tables of `fileName` (the bare name).
    void Reading(const QString& fileName);
    // The tree is built (or the listing was stopped).
    void Listed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddDatabaseNode(const QString& fileName);
    void SetMark(QTreeWidgetItem* item, int mark);
    void CollectChosenTables();
    bool CopyChosenTables();
    void SetBusy(bool busy);
    void ShowPlace(const QString& status = {});
    // The one box at the end: what was copied, what was left out and why, and how the import ended.
    void TellOutcome(const OlderBillingImport& import, bool copied, const OlderImportFailure& failure);
    QString Text(int number) const;

    ImportBilContext context_;
    QGroupBox* GroupBox1 = nullptr;
    QStringList chosenTables_;
    bool listed_ = false;                  // the listing has begun (it runs once the window is up)
    int filesFound_ = 0;                   // older files the last listing found
    bool reading_ = false;                 // a reader question or the copy is in hand
    bool cancelled_ = false;               // Cancel came meanwhile
    OlderBillingImport* import_ = nullptr; // the copy in hand
    // The files the last listing could not read, with the reader's reason: among those left out.
    std::vector<std::pair<QString, QString>> unreadFiles_;
};

} // namespace rudavi
