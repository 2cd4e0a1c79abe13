// ExtensionsWindowHost: what the all-extensions window needs of the rest of the program besides what
// every monitoring window's cells need (MonitorCellHost) - the names of the phone book's internal
// entries, its caption and the other windows a dragged call can be dropped on. The main window provides
// it; tests give their own. User-interface thread.
#pragma once

#include "console/MonitorCellHost.h"

#include <QString>
#include <QStringList>

namespace rudavi {

class ExtensionsWindowHost : public virtual MonitorCellHost {
public:
    // For each of `numbers`, the name of the phone book's internal entry with that number
    // (case-insensitive), or an empty text when there is none; one answer per number, in order. Looked
    // up with a statement of its own, never through the phone book window's open query.
    virtual QStringList InternalEntryNames(const QStringList& numbers) = 0;
    // The word shown before the number of an extension without a phone-book entry.
    virtual QString ExtensionWord() = 0;
    // The window's caption.
    virtual QString Caption() = 0;

    // A drag released outside the window: offered to the groups window and the extensions-per-group
    // boards that are open and visible, with this window's left and top in the MDI area and the
    // release point in its picture.
    virtual void OfferDrop(int sourceTop, int sourceLeft, int y, int x) = 0;
    // The window closes: the main window forgets it.
    virtual void ExtensionsWindowClosed() = 0;
};

} // namespace rudavi
