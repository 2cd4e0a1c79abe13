// GroupAgenda: the agenda box of the hunt-group page as plain logic over the image. Each hunt group
// has ten agenda entries of a dialled number (up to 20 digits) and ten of an IPv4 address; the page
// lists the stored ones as "n-value", n being the entry's place in the image.
//
// An entry keeps its place: a save stores each listed entry at the index its label names and clears
// only the indexes that are not listed, and an insert takes the place the last removed entry left (the
// remembered position) or else the lowest free one. Each of the two lists is written only when it was
// itself changed, so that the address list - hidden in the window, and empty in range mode - never
// wipes the addresses of the groups it is saved into. QtCore only.
#pragma once

#include "config/PabxConfig.h"
#include "editors/EditSession.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace rudavi {

inline constexpr int kAgendaEntries = 10;
// An address whose octet is above 255: the mask lets three digits through, the image holds a byte.
inline constexpr int kMessageAgendaAddress = 78;

struct AgendaList {
    // (stored index, value), in ascending index.
    std::vector<std::pair<int, QString>> entries;
    // Inserted into or removed from since the group was shown.
    bool changed = false;

    // The list's lines: "n-value".
    QStringList Lines() const;
    bool Holds(int index) const;
};

struct GroupAgendas {
    AgendaList numbers;
    AgendaList addresses;
    // The index the last removed entry had, kept for the next insert of either list; -1 for none.
    int position = -1;
};

GroupAgendas ReadGroupAgendas(const PabxConfig& config, int x);

// The address mask's text as the list keeps it: the parts split at '.', blanks and '_' dropped, an
// empty part "0" ("10 .0  .0  .1  " gives "10.0.0.1").
QString NormaliseAgendaAddress(const QString& maskText);
// Four decimal parts 0..255.
bool AgendaAddressStorable(const QString& address);

enum class AgendaInsert { Inserted, Full, Nothing, Refused };
// Both inserts mark the agenda changed whatever their result, and clear the remembered position
// when they insert.
AgendaInsert InsertAgendaNumber(GroupAgendas& agendas, EditSession& session, const QString& text);
// An octet above 255 is refused; an all-blank (or all-zero) mask inserts nothing.
AgendaInsert InsertAgendaAddress(GroupAgendas& agendas, EditSession& session, const QString& maskText);

// Takes list line `row` out, remembering its index for the next insert; gives back its value for the
// edit field.
std::optional<QString> RemoveAgendaEntry(AgendaList& list, GroupAgendas& agendas, EditSession& session,
                                         int row);

// Writes the lists that changed into group x: entry n gets the value labelled n, or nothing.
void SaveAgendas(PabxConfig& config, int x, const GroupAgendas& agendas);

} // namespace rudavi
