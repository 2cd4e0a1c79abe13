// BillingQueryHost: what the billing chooser and the two filter dialogs need of the main window beyond
// the billing windows' host - the working copy's table, the station's billing right and own extension,
// the exchange link's state, the clock, the date/time picker, and the copy of a chosen month: made here
// from the capture's billing file, or asked of the server station on a client station. The main window
// hands one out (its billing windows' host); tests give a scripted one. User-interface thread, from the
// event loop.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace rudavi {

class BillingTableCopy;
class BillingWindowHost;
class TDaoTable;

class BillingQueryHost {
public:
    virtual ~BillingQueryHost() = default;

    // The texts, the boxes, the working copy with its billing query, the modal runner.
    virtual BillingWindowHost& Windows() = 0;
    // `CTable`: the working copy's one table.
    virtual TDaoTable& WorkingTable() = 0;
    // The station may see every extension's calls (`FullBillingAccess`); else only its own extension's.
    virtual bool FullBillingAccess() const = 0;
    // This console's extension number, from the settings.
    virtual QString OwnExtension() const = 0;
    // The exchange link exists and is on line (the group selections need the image of a live exchange).
    virtual bool LinkOnLine() const = 0;
    virtual QDateTime Now() const = 0;
    // The date/time picker over `owner`, starting at `value`; the value chosen, none when cancelled.
    virtual std::optional<QDateTime> PickDateTime(QWidget* owner, const QDateTime& value) = 0;

    // ---- the chooser's copy
    // The billing file's components are let go before the chooser lists the files again.
    virtual void CloseBillingFile() = 0;
    // A client station whose link is on line: the server station holds the billing files and makes
    // the copy (RequestBillingCopy); otherwise this station copies (StartBillingCopy).
    virtual bool AsksServerStation() const = 0;
    // Shows the waiting window and asks the server station for `table` of `file`; its answers end the
    // chooser.
    virtual void RequestBillingCopy(const QString& file, const QString& table) = 0;
    // Begins the copy of `table` of `file` into the working copy on a job of its own (StartWorkingCopy,
    // a BillingTableCopy). Null with `error` when an older copy could not be removed; the database's error
    // passes to the caller.
    virtual std::unique_ptr<BillingTableCopy> StartBillingCopy(const QString& file, const QString& table,
                                                               QString* error) = 0;
    // The copy begun has ended: when `whole`, the working copy's components point at it.
    virtual void EndBillingCopy(bool whole) = 0;
};

} // namespace rudavi
