// TRelat: the configuration report window. A read-only fixed-pitch text box under a tool bar of seven
// report buttons (the whole configuration and one per section); a press builds the report from the
// image, writes it to its file in the program folder and shows it. The main window makes it through
// its window factory, keeps it in `ReportWindow` and presses a button for the report the user chose
// in its menu; while the window is open that menu is not offered, and it comes back when the window
// closes.
//
// A report file is written whole or not at all (temporary file, then rename). When it cannot be
// written the box names the file and the window shows the report it built, never an older file of
// that name. The file reaches the disk through the FileSteps the window is made with (the real calls
// unless a test gives failing ones). User-interface thread.
#pragma once

#include "report/ReportButtons.h"
#include "report/ReportSections.h"
#include "settings/FileSteps.h"

#include <QByteArray>
#include <QIcon>
#include <QWidget>

class QButtonGroup;
class QFrame;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace rudavi {

class ReportWindowHost;

// The picture of a report button, drawn for its image number of the main image list (18 the whole
// configuration, 21 trunks, 26 trunk groups, 22 extensions, 25 groups, 23 general, 24 carrier routing).
QIcon ReportButtonPicture(int imageNumber);

class TRelat : public QWidget, public ReportButtons {
    Q_OBJECT
public:
    // `steps` outlive the window.
    explicit TRelat(ReportWindowHost& host, QWidget* parent = nullptr, FileSteps& steps = RealFileSteps());

    // Presses button 1..6 (a section) or 7 (the whole configuration) as its click does.
    void PressReportButton(int button) override;

    void BuildFullReport();
    void BuildTrunksReport();
    void BuildTrunkGroupsReport();
    void BuildExtensionsReport();
    void BuildGroupsReport();
    void BuildGeneralReport();
    void BuildCarrierReport();

    QPlainTextEdit* ListBox1() const { return listBox1_; }
    QToolButton* ToolButton(int button) const; // 1..7; null otherwise
    // The bytes of the report last built (what the window shows).
    const QByteArray& ReportText() const { return text_; }

    // The client size the window is laid out for; the frame that holds it opens at this size.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void ToolButtonClick(int button);
    void BuildReport(ReportKind kind);

    ReportWindowHost& host_;
    FileSteps& steps_;
    QFrame* panel1_ = nullptr;
    QToolBar* toolBar1_ = nullptr;
    QButtonGroup* buttons_ = nullptr;
    QToolButton* toolButtons_[8] = {}; // by button number 1..7
    QPlainTextEdit* listBox1_ = nullptr;
    QByteArray text_;
    bool closed_ = false;
};

} // namespace rudavi
