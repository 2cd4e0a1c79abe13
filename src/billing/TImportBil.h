// TImportBil: the window that imports the yearly billing databases of an older installation
// ("Bil20yy.mdb", "Mod20yy.mdb" in the program folder). A tree shows each older file with its tables,
// each with a mark (chosen or not); all start chosen. After a question naming how many tables of how many
// files, the chosen tables are copied into the current billing files with a progress gauge
// (OlderBillingImport). The files are read by a reader that processes events meanwhile (the reader program
// in a child process), so the console and the call-record capture go on while the tree is built and while
// the rows come; the import writes through a database and table of its own. Cancel (the button, Escape,
// closing the window) stops the reading in hand, leaves the table in hand out, and closes the window. A
// file that cannot be read is told while the tree is built and left out; an import that stops is told with
// file, table and row (or the reason: a damaged file), and the window stays open and usable.
// User-interface thread.
#pragma once

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rudavi {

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
};

class TImportBil : public QDialog {
    Q_OBJECT
public:
    TImportBil(ImportBilContext context, QWidget* parent = nullptr);
    ~TImportBil() override;

    // Rebuilds the tree from the older files of the program folder (also done when the window shows).
    void FormShow();
    // Toggles the mark of the current node under the marking rules; nothing without a current node.
    void TreeView1Click();
    // The import: the question, then the copy.
    void Button1Click();
    // While the files are read: stops the reading and closes the window once it has stopped; otherwise
    // closes the window (Cancel, Escape, the window's close box).
    void reject() override;

    QTreeWidget* TreeView1 = nullptr;
    QProgressBar* CGauge1 = nullptr;
    QPushButton* Button1 = nullptr; // import
    QPushButton* Button2 = nullptr; // cancel
    const QStringList& ChosenTables() const { return chosenTables_; }

    static int Mark(const QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddDatabaseNode(const QString& fileName);
    void SetMark(QTreeWidgetItem* item, int mark);
    void CollectChosenTables();
    bool CopyChosenTables();
    void SetBusy(bool busy);
    QString Text(int number) const;

    ImportBilContext context_;
    QGroupBox* GroupBox1 = nullptr;
    QStringList chosenTables_;
    bool reading_ = false;                 // a reader question or the copy is in hand
    bool cancelled_ = false;               // Cancel came meanwhile
    OlderBillingImport* import_ = nullptr; // the copy in hand
};

} // namespace rudavi
