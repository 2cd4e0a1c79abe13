// FileDialogs: the file choices the program's commands ask the user for - the configuration file to
// open or save, the firmware file, the voice-message file. The main window hands one out; the program
// uses QtFileDialogs and tests give a scripted one. User-interface thread, from the event loop: the
// dialogs are modal.
//
// Filters are written as the program's texts write them, "Description|*.ext" pairs joined by '|'
// ("Arquivo de Configuração|*.e2p"); several patterns of one description are separated by ';'.
#pragma once

#include <QFileDialog>
#include <QString>

#include <memory>

class QWidget;

namespace rudavi {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // An existing file to open, starting in `folder`; empty when the user cancelled.
    virtual QString OpenFileName(const QString& caption, const QString& filter, const QString& folder) = 0;
    // A file name to write, starting in `folder` with `proposed` in the name box. With `askOverwrite`
    // the user confirms the choice of an existing file. Empty when the user cancelled.
    virtual QString SaveFileName(const QString& caption, const QString& filter, const QString& folder,
                                 const QString& proposed, bool askOverwrite) = 0;
};

// "Arquivo de Configuração|*.e2p|Todos|*.a;*.b" → "Arquivo de Configuração (*.e2p);;Todos (*.a *.b)".
// A description without a pattern is dropped.
QString QtFileFilter(const QString& filter);

// The file choices as Qt's own file dialogs (the same look on every desktop, in the language of the
// program's texts), modal over `parent`.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    QString OpenFileName(const QString& caption, const QString& filter, const QString& folder) override;
    QString SaveFileName(const QString& caption, const QString& filter, const QString& folder,
                         const QString& proposed, bool askOverwrite) override;

    // The dialog the two choices run, not yet shown: Qt's widget dialog starting at `start` (a folder,
    // or a file of it to propose), whose file sizes and dates are written in the program's locale.
    static std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, const QString& caption,
                                                   const QString& start, const QString& filter,
                                                   QFileDialog::AcceptMode mode);

private:
    QWidget* parent_;
};

// The file choices the main window hands out for the run: its standard ones, or those a test puts in
// their place (Replace; null gives the standard ones again).
class ReplaceableFileDialogs : public FileDialogs {
public:
    explicit ReplaceableFileDialogs(FileDialogs& standard) : standard_(standard), current_(&standard) {}
    void Replace(FileDialogs* dialogs) { current_ = dialogs ? dialogs : &standard_; }

    QString OpenFileName(const QString& caption, const QString& filter, const QString& folder) override {
        return current_->OpenFileName(caption, filter, folder);
    }
    QString SaveFileName(const QString& caption, const QString& filter, const QString& folder,
                         const QString& proposed, bool askOverwrite) override {
        return current_->SaveFileName(caption, filter, folder, proposed, askOverwrite);
    }

private:
    FileDialogs& standard_;
    FileDialogs* current_;
};

} // namespace rudavi
