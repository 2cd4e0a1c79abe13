// BillingWindowHost: what the billing windows need of the main window - the working copy of a billing
// table with its billing query, the main database (phone book), the configuration image (groups), the
// language texts, the settings file that remembers the number filter, the boxes, the save dialog, the
// printer choice, and the running of a modal dialog. The main window hands one out; tests give a
// scripted one, whose printer writes a PDF and whose dialogs answer from a script. User-interface
// thread, from the event loop.
#pragma once

#include <QString>

class QDialog;
class QPrinter;
class QWidget;

namespace rudavi {

class LangText;
class PabxConfig;
class Prompts;
class TDaoDatabase;
class TDaoTable;
class TIniFile;

class BillingWindowHost {
public:
    virtual ~BillingWindowHost() = default;

    // `CDatabase` and `CQuery`: the working copy and the billing query set by the opener.
    virtual TDaoDatabase& WorkingCopy() = 0;
    virtual TDaoTable& BillingQuery() = 0;
    // `Database`: "rudavi.mdb" with the phone book.
    virtual TDaoDatabase& MainDatabase() = 0;
    virtual const PabxConfig& Config() const = 0;
    virtual const LangText& Lang() const = 0;
    // "ini/rudavi.ini".
    virtual TIniFile& SettingsFile() = 0;
    virtual Prompts& Boxes() = 0;
    // A file name to write, `proposed` in the name box, the choice of an existing file confirmed;
    // empty when the user cancelled. The filter is written "Description|*.ext".
    virtual QString SaveFileName(const QString& caption, const QString& filter, const QString& proposed) = 0;
    // The print dialog over `parent` for `printer`; false when the user cancelled.
    virtual bool ChoosePrinter(QPrinter& printer, QWidget* parent) = 0;
    // Shows `dialog` modally and returns its result (QDialog::Accepted = Ok).
    virtual int RunModal(QDialog& dialog) = 0;
};

} // namespace rudavi
