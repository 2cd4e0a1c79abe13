#pragma once
// What the billing copy between the stations needs of the main window: on the server station the
// billing files it lists and the extension of a console's station (its rights are asked of the
// network's one gate of call data); on a client station the billing chooser, the two query commands and
// the working copy's components.
// Called from inside the sockets' reads: a window or box is opened from the event loop, never here.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace rudavi {

class BillingTransferHost {
public:
    virtual ~BillingTransferHost() = default;

    // ---- server station
    // The chooser entries of the program folder's billing files ("D" + file, then "T" + table of it).
    virtual QStringList ListBillingFiles() = 0;
    // The extension number of extension slot `station` as the billing rows hold it ("" when none).
    virtual QString ExtensionOfStation(uint8_t station) const = 0;
    // A file of the program folder.
    virtual QString ProgramFile(const QString& name) const = 0;

    // ---- client station
    // One entry of the server's list for the chooser.
    virtual void ParseBillingChoice(const QString& entry) = 0;
    // The list is whole: the chooser, then the billing or the calls filter (from the event loop).
    virtual void OpenBillingQuery() = 0;
    virtual void OpenCallsQuery() = 0;
    // The working copy's components let go of "CLIBIL.MDB" before a new copy replaces it.
    virtual void CloseClientCopy() = 0;
    // The copy arrived whole: the views may cover every extension (`full`) or the own one only; the
    // working copy's components point at the received file and its table, and the chooser ends with Ok.
    virtual void AcceptBillingCopy(bool full) = 0;
    // The waiting window for the server station closes when it is visible.
    virtual void CloseServerWait() = 0;
    // An error box with the program's caption, from the event loop.
    virtual void ShowError(const QString& text) = 0;
    // Language text `number` of section `section` (LangSection).
    virtual QString LangText(int number, int section) const = 0;
};

} // namespace rudavi
