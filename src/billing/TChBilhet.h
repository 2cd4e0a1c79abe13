// TChBilhet: the billing file chooser - the yearly billing files in a sorted box, the month tables of the
// file shown in a list. Ok (or a double click on a table) makes the working copy of the chosen month and
// ends with Accepted; on a client station it asks the server station for the copy instead and stays
// open until the answers end it. Its entries are filled by the billing command (from the folder, or
// from the server station's answers) before it is shown. Made with the main window and kept for the
// run; shown modally. User-interface thread.
#pragma once

#include "billing/BillingChooser.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace rudavi {

class BillingQueryHost;

class TChBilhet : public QDialog {
    Q_OBJECT
public:
    explicit TChBilhet(BillingQueryHost& host, QWidget* parent = nullptr);

    // One chooser entry ("D" + file, "T" + table).
    void ParseBillingChoice(const QString& entry);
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

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Text(int number) const;

    BillingQueryHost& host_;
    BillingChoices entries_;
};

} // namespace rudavi
