// TChBilhet: the billing file chooser - the yearly billing files in a sorted box, the month tables of the
// file shown in a list. Ok (or a double click on a table) makes the working copy of the chosen month and
// ends with Accepted; on a client station it asks the server station for the copy instead and stays
// open until the answers end it. Its entries are filled by the billing command (from the folder, or
// from the server station's answers) before it is shown; a file whose pages are still being checked is
// shown so, and the outcome of its check is shown when it comes. The copy is made on a BackgroundJob
// (BillingTableCopy): the window keeps being drawn, shows the copy's progress once it takes more than a
// moment, and Cancel breaks it off. Made with the main window and kept for the run; shown modally.
// User-interface thread.
#pragma once

#include "billing/BillingChooser.h"

#include <QDialog>
#include <chrono>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace rudavi {

class BillingQueryHost;
class BillingTableCopy;

class TChBilhet : public QDialog {
    Q_OBJECT
public:
    explicit TChBilhet(BillingQueryHost& host, QWidget* parent = nullptr);
    ~TChBilhet() override;

    // One chooser entry ("D" + file, "T" + table).
    void ParseBillingChoice(const QString& entry);
    // What the check of the file `name` found (Checking: its pages are still being read).
    void FileChecked(const QString& name, BillingFileState state);
    // True while the chosen month is being copied.
    bool Copying() const { return copy_ != nullptr; }
    // The copy shows its progress once it has taken this long.
    std::chrono::milliseconds ProgressAfter{1000};
    // Every entry freed and the file box emptied; the window stays as it is.
    void ClearAndClose();
    void FreeEntries();
    const S_DB* FirstDb() const { return entries_.FirstDb(); }
    const S_DB* LastDb() const { return entries_.LastDb(); }
    const BillingChoices& Entries() const { return entries_; }

    void FormCreate();
    void FormShow();
    void ComboBox1Change();
    void Button1Click();
    void FormClose();

    QPushButton* Button1;
    QPushButton* Button2;
    QFrame* Bevel1;
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox2;
    QListWidget* ListBox1;
    // The copy's progress, shown once it takes more than a moment.
    QProgressBar* Progresso;

    void done(int result) override;
    // Cancel, Escape or the window's close: a copy in progress is broken off first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Text(int number) const;
    // The box's text of a file: its name, marked damaged or being checked.
    QString DisplayName(const S_DB& file) const;
    // The file a text of the box names: the file of the item that shows it, else the text as typed.
    QString FileNameOf(const QString& text) const;
    void Copy(const QString& file, const QString& table);

    BillingQueryHost& host_;
    BillingChoices entries_;
    std::unique_ptr<BillingTableCopy> copy_;
    bool copyCancelled_ = false;
};

} // namespace rudavi
