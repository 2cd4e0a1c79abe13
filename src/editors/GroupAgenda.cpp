/*
 * Keeps a hunt group's two agenda lists as (index, value) pairs in ascending index:
 * ReadGroupAgendas fills them from the image, the inserts and RemoveAgendaEntry edit them, and
 * SaveAgendas writes them back. Both lists share one remembered position: a remove stores the
 * freed index there and the next successful insert into either list clears it. Every insert, and
 * every remove of an existing row, touches kGrpAgenda on the session, which is what makes
 * SaveGroup call SaveAgendas at all.
 */
#include "editors/GroupAgenda.h"

#include "editors/GroupRecord.h"

#include <algorithm>

namespace rudavi {

namespace {

// The place an insert takes: the remembered one when it is free, else the lowest free one; -1 when
// all ten are taken.
int FreeIndex(const AgendaList& list, int remembered) {
    // With position -1 the scan takes the lowest free index: entries at 0, 1 and 3 give 2.
    if (remembered >= 0 && remembered < kAgendaEntries && !list.Holds(remembered)) return remembered;
    for (int n = 0; n < kAgendaEntries; ++n)
        if (!list.Holds(n)) return n;
    return -1;
}

AgendaInsert Insert(AgendaList& list, GroupAgendas& agendas, EditSession& session, const QString& value) {
    session.Touch(kGrpAgenda);
    // The position is shared, so an index freed in the numbers list is also offered to the next
    // address insert when it is free there.
    const int index = FreeIndex(list, agendas.position);
    // A full list is left as it was, but the session was already touched above.
    if (index < 0) return AgendaInsert::Full;
    // The first entry with a larger index is the insert point, keeping the order: index 2 among 0,
    // 1, 3 goes before 3.
    const auto at = std::find_if(list.entries.begin(), list.entries.end(),
                                 [index](const auto& entry) { return entry.first > index; });
    list.entries.emplace(at, index, value);
    list.changed = true;
    // Cleared so that a second insert does not aim at the place just filled.
    agendas.position = -1;
    return AgendaInsert::Inserted;
}

} // namespace

QStringList AgendaList::Lines() const {
    QStringList lines;
    // The label is the stored index, not the row: after removes, row 1 may show "3-...".
    for (const auto& [index, value] : entries) lines << QString::number(index) + QLatin1Char('-') + value;
    return lines;
}

bool AgendaList::Holds(int index) const {
    return std::any_of(entries.begin(), entries.end(),
                       [index](const auto& entry) { return entry.first == index; });
}

GroupAgendas ReadGroupAgendas(const PabxConfig& config, int x) {
    GroupAgendas agendas;
    if (x < 0 || x >= config.GroupCount()) return agendas;
    for (int n = 0; n < kAgendaEntries; ++n) {
        // Blanks are dropped, so a number text of only blanks counts as no entry.
        const QString number = config.GetGroupAgendaNumberText(x, n).remove(QLatin1Char(' '));
        if (!number.isEmpty()) agendas.numbers.entries.emplace_back(n, number);
        const QString address = config.GetGroupAgendaIpAddressText(x, n);
        if (!address.isEmpty()) agendas.addresses.entries.emplace_back(n, address);
    }
    return agendas;
}

QString NormaliseAgendaAddress(const QString& maskText) {
    QStringList parts = maskText.split(QLatin1Char('.'));
    for (QString& part : parts) {
        part.remove(QLatin1Char(' '));
        part.remove(QLatin1Char('_'));
        if (part.isEmpty()) part = QStringLiteral("0");
    }
    return parts.join(QLatin1Char('.'));
}

bool AgendaAddressStorable(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        bool ok = false;
        // toInt accepts a leading sign, so "+1" and "-0" are refused by the sign test; "256"
        // parses but fails the bound, and "1.2.3" fails the count above.
        const int octet = part.toInt(&ok, 10);
        if (!ok || part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')) || octet > 255)
            return false;
    }
    return true;
}

AgendaInsert InsertAgendaNumber(GroupAgendas& agendas, EditSession& session, const QString& text) {
    return Insert(agendas.numbers, agendas, session, text);
}

AgendaInsert InsertAgendaAddress(GroupAgendas& agendas, EditSession& session, const QString& maskText) {
    session.Touch(kGrpAgenda);
    QString address = NormaliseAgendaAddress(maskText);
    if (!AgendaAddressStorable(address)) return AgendaInsert::Refused;
    // The list shows the address as it is read back ("010" is 10); all four zero is no address.
    QStringList octets;
    // toInt cannot fail here, since every part passed AgendaAddressStorable.
    for (const QString& part : address.split(QLatin1Char('.'))) octets << QString::number(part.toInt());
    address = octets.join(QLatin1Char('.'));
    // Nothing is returned without an insert, though the session is already touched.
    if (address == QStringLiteral("0.0.0.0")) return AgendaInsert::Nothing;
    return Insert(agendas.addresses, agendas, session, address);
}

std::optional<QString> RemoveAgendaEntry(AgendaList& list, GroupAgendas& agendas, EditSession& session,
                                         int row) {
    // A row outside the list returns before the session is touched, so a click on no line marks
    // nothing.
    if (row < 0 || row >= static_cast<int>(list.entries.size())) return std::nullopt;
    session.Touch(kGrpAgenda);
    // The pair is copied before the erase, which would otherwise take its value away.
    auto [index, value] = list.entries[row];
    list.entries.erase(list.entries.begin() + row);
    list.changed = true;
    agendas.position = index;
    return value;
}

void SaveAgendas(PabxConfig& config, int x, const GroupAgendas& agendas) {
    const auto valueAt = [](const AgendaList& list, int n) {
        // A linear scan; an index with no listed entry yields an empty text, which clears that
        // place in the image.
        for (const auto& [index, value] : list.entries)
            if (index == n) return value;
        return QString();
    };
    for (int n = 0; n < kAgendaEntries; ++n) {
        // All ten places are written for a changed list, so indexes removed from it are cleared.
        if (agendas.numbers.changed) config.SetGroupAgendaNumber(x, n, valueAt(agendas.numbers, n));
        // Addresses pass the same check at insert, so the setter takes every listed one.
        if (agendas.addresses.changed) config.SetGroupAgendaIpAddress(x, n, valueAt(agendas.addresses, n));
    }
}

} // namespace rudavi
