/*
 * Decodes the exchange's status frames into the monitoring state tables and the main window's
 * indicators. ProcessRefresh splits a frame into records and passes each record's bytes, through
 * the table in RowOf, to the handler for its event number. Each handler returns how many bytes it
 * took, and the walk calls it again until the record is used up. Handlers write the extension and
 * trunk tables through SetExtensionState and SetTrunkState, which also redraw the views, and they
 * drive the shell, dialogs and notices. InitStateTablesFromImage rebuilds the tables from the
 * configuration image, and OnRefreshEnd decides after event 29 whether to offer a reload or to
 * mark the image current.
 */
#include "link/StatusEvents.h"

#include "config/PabxConfig.h"
#include "link/ConsoleNetwork.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/PeerEventLog.h"
#include "settings/ProgramName.h"

#include <QDir>
#include <QLoggingCategory>
#include <algorithm>

// The warnings of this file, such as a failed save of the image file, go to this category.
Q_LOGGING_CATEGORY(lcStatus, "rudavi.link.status")

namespace rudavi {

namespace {

constexpr uint8_t kOtherConsole = 0xFB; // event 3/18: the call comes from another console
constexpr uint8_t kWakeUpCall = 0xFD;   // event 3: the wake-up service rings
constexpr uint8_t kOperatorCall = 0xFF; // event 3: the operator rings
// The event that ends a status list when the exchange's configuration has changed.
constexpr uint8_t kEventConfigurationChanged = 29;

// Texts of the ring notice and the boxes raised here.
// lang-texts: GMss 14, 18, 19, 20, 26, 30, 51, 60, RClick 21

// A group number from the image's texts ("3"; "---" or "------" for none); -1 when none or out of
// range.
int GroupOfText(const QString& text, int limit) {
    bool ok = false;
    // trimmed() lets padded texts parse. "3" gives 3, and "---" fails toInt, so ok stays false and
    // the result is -1. With limit 15, "15" also gives -1.
    const int group = text.trimmed().toInt(&ok);
    return ok && group >= 0 && group < limit ? group : -1;
}

} // namespace

// programDir_ is the folder where OnNightService saves the image file after the night service
// changes.
StatusEvents::StatusEvents(PabxConfig& config, StateTables& tables, LinkServices services, QString programDir)
    : config_(config), tables_(tables), services_(services), programDir_(std::move(programDir)) {}

// One row per event number, in order. Events 44..52 and 54..59 carry nothing for this station and are
// skipped whole; events of 60 and more are not the exchange's and are skipped by the walk.
const StatusEvents::EventRow& StatusEvents::RowOf(uint8_t event) {
    static constexpr std::array<EventRow, kEventCount> kRows{{
        {0, &StatusEvents::OnExtensionIdle},
        {1, &StatusEvents::OnCallAnswered},
        {2, &StatusEvents::OnCalling},
        {3, &StatusEvents::OnRinging},
        {4, &StatusEvents::OnFlagEvent4},
        {5, &StatusEvents::OnFlagEvent5},
        {6, &StatusEvents::OnFlagEvent6},
        {7, &StatusEvents::OnAbsent},
        {8, &StatusEvents::OnExtensionEvent8},
        {9, &StatusEvents::OnBoardRemoved},
        {10, &StatusEvents::OnFlagEvent10},
        {11, &StatusEvents::OnExtensionEvent11},
        {12, &StatusEvents::OnLocked},
        {13, &StatusEvents::OnExtensionEvent13},
        {14, &StatusEvents::OnExtensionEvent13},
        {15, &StatusEvents::IgnoreTwoBytes},
        {16, &StatusEvents::IgnoreOneOrTwoBytes},
        {17, &StatusEvents::OnTrunkIdle},
        {18, &StatusEvents::OnTrunkSeized},
        {19, &StatusEvents::OnTrunkEvent19},
        {20, &StatusEvents::OnTrunkEvent20},
        {21, &StatusEvents::OnTrunkEvent21},
        {22, &StatusEvents::OnTrunkEvent22},
        {23, &StatusEvents::OnTwoTrunkBoardRemoved},
        {24, &StatusEvents::OnAttendantQueue},
        {25, &StatusEvents::IgnoreOneByte},
        {26, &StatusEvents::OnNightService},
        {27, &StatusEvents::OnExecutiveTrunk},
        {28, &StatusEvents::IgnoreOneByte},
        {29, &StatusEvents::OnConfigurationChanged},
        {30, &StatusEvents::IgnoreTwoBytes},
        {31, &StatusEvents::OnFacilityResult},
        {32, &StatusEvents::IgnoreOneByte},
        {33, &StatusEvents::IgnoreOneByte},
        {34, &StatusEvents::OnCallerNumber},
        {35, &StatusEvents::OnOtherConsole},
        {36, &StatusEvents::OnAutoAttendantOption},
        {37, &StatusEvents::OnWakeUpKind},
        {38, &StatusEvents::OnBusyOption},
        {39, &StatusEvents::OnTransferSetting},
        {40, &StatusEvents::OnWakeUpTime},
        {41, &StatusEvents::OnAssistOption},
        {42, &StatusEvents::OnLinkStatus},
        {43, &StatusEvents::IgnoreTwoBytes},
        {44, &StatusEvents::IgnoreRecord},
        {45, &StatusEvents::IgnoreRecord},
        {46, &StatusEvents::IgnoreRecord},
        {47, &StatusEvents::IgnoreRecord},
        {48, &StatusEvents::IgnoreRecord},
        {49, &StatusEvents::IgnoreRecord},
        {50, &StatusEvents::IgnoreRecord},
        {51, &StatusEvents::IgnoreRecord},
        {52, &StatusEvents::IgnoreRecord},
        {53, &StatusEvents::OnHuntGroupsChanged},
        {54, &StatusEvents::IgnoreRecord},
        {55, &StatusEvents::IgnoreRecord},
        {56, &StatusEvents::IgnoreRecord},
        {57, &StatusEvents::IgnoreRecord},
        {58, &StatusEvents::IgnoreRecord},
        {59, &StatusEvents::IgnoreRecord},
    }};
    // This check runs at compile time. A row put out of order fails the build, so kRows[event]
    // always holds the handler for that event number.
    static_assert(
        [] {
            for (size_t i = 0; i < kRows.size(); ++i)
                if (kRows[i].event != i) return false;
            return true;
        }(),
        "one row per event number, in order");
    // Callers must pass event below kEventCount. CallHandler checks this, and ProcessRefresh only
    // calls it for such events.
    return kRows[event];
}

int StatusEvents::CallHandler(uint8_t event, PabxLink& link, const StatusEventArgs& a) {
    // An event past the table consumes the rest of its record, so the walk goes on with the next
    // record.
    if (event >= kEventCount) return a.remaining;
    return (this->*RowOf(event).handler)(link, a);
}

// --- the walk -----------------------------------------------------------------------------------------

void StatusEvents::ProcessRefresh(PabxLink& link, const QByteArray& s, int mode) {
    // The server station ignores the exchange's states until the exchange has identified itself.
    if (link.Host().IsSerialMaster() && link.OnLine() == 0) return;
    const int size = static_cast<int>(s.size());
    int pos = 0;
    // Each record may hold several entries of the same event, and its handler is called once per
    // entry. Example: list bytes [3][0][5][7] give count 3, event 0 and n = 2. OnExtensionIdle
    // takes slot 5 (1 byte), then is called again for slot 7.
    while (pos < size) {
        uint8_t event;
        int n;
        // A single event has no count byte. All bytes after the event byte belong to it, so n is
        // the rest of the frame.
        if (mode == 1) {
            event = static_cast<uint8_t>(s[pos]);
            pos += 1;
            n = size - pos;
        } else {
            // A list record: [count of the bytes that follow][event][data ...]. A count of 0 cannot
            // describe a record (it has at least its event byte): the rest of the list is not trusted.
            const int count = static_cast<uint8_t>(s[pos]);
            // When pos + 1 reaches size, the count byte is the frame's last byte and no event byte
            // follows it.
            if (count == 0 || pos + 1 >= size) {
                droppedFrames_.Dropped(
                    QStringLiteral("malformed status lists"),
                    QStringLiteral("status list with a malformed record at byte %1 ignored from there")
                        .arg(pos));
                return;
            }
            event = static_cast<uint8_t>(s[pos + 1]);
            pos += 2;
            n = count - 1;
        }
        // A header with no data after it ends the frame. Only event 29 acts then, by running the
        // refresh-end check; any other header is dropped.
        if (pos >= size) {
            if (event == kEventConfigurationChanged) OnRefreshEnd(link);
            return;
        }
        while (n > 0) {
            // The view is clipped to the bytes really present when count claims more than the
            // frame holds. a.remaining still carries n, so Has() checks against the view guard the
            // reads.
            const QByteArrayView record(s.constData() + pos, std::min(n, size - pos));
            int c = n;
            // For events of 60 or more, c stays n and the record is skipped whole.
            if (event < kEventCount) c = CallHandler(event, link, MakeArgs(record, n, mode));
            // A handler that takes nothing ends its record rather than being called again for ever;
            // one that would take more than its record is held to it, so that the next record of the
            // list is still read from its own first byte.
            if (c <= 0 || c > n) c = n;
            pos += c;
            n -= c;
            // The walk ends as soon as the frame is used up, even when the record's count promised
            // more bytes.
            if (pos >= size) return;
        }
    }
}

StatusEventArgs StatusEvents::MakeArgs(QByteArrayView record, int remaining, int mode) const {
    StatusEventArgs a;
    a.mode = static_cast<uint8_t>(mode);
    a.data = record;
    a.remaining = remaining;
    // The first data byte is read as an extension slot and mapped to its number code for every
    // event. Trunk and option handlers simply ignore code and valid.
    a.code = record.isEmpty() ? kNoEntry : config_.ExtensionCode(static_cast<uint8_t>(record[0]));
    // Handlers test valid before touching an extension entry, so a slot with no extension (255) or
    // a code past the table changes nothing.
    a.valid = a.code != kNoEntry && a.code < StateTables::kExtensionCodes;
    return a;
}

bool StatusEvents::IsThisStation(const PabxLink& link, const StatusEventArgs& a) const {
    // Events whose first byte is this station's own address drive the hook key, the ring notice
    // and this station's facility buttons.
    return a.Has(1) && a.At(0) == link.OwnAddress();
}

ExtensionState* StatusEvents::Entry(int code) {
    // A null return lets callers pass any code; out-of-range codes are ignored rather than
    // indexed.
    if (code < 0 || code >= StateTables::kExtensionCodes) return nullptr;
    return &tables_.ExtensionStateTable[static_cast<size_t>(code)];
}

QString StatusEvents::Text(int number, int section) const {
    return services_.texts.GetLangText(number, section);
}

// --- table operations ---------------------------------------------------------------------------------

uint32_t StatusEvents::IdleTrunkState(int trunk) const {
    // Example: a trunk that is a digital channel of this station's own group is drawn as 23; every
    // other trunk is drawn as 15.
    return config_.IsOwnGroupDigitalChannel(trunk) ? kTrunkStateIdleDigital : kTrunkStateIdleAnalogue;
}

void StatusEvents::SetExtensionState(uint32_t state, int code) {
    ExtensionState* e = Entry(code);
    if (e == nullptr) return;
    e->state = state;
    // The table is written before the redraw so that the view reads the new state.
    services_.views.RedrawExtension(code);
}

void StatusEvents::SetTrunkState(uint32_t state, int trunk) {
    // Trunk numbers come straight from event bytes, so a number of 64 or more is dropped here.
    // This is why the trunk handlers may pass raw bytes.
    if (trunk < 0 || trunk >= StateTables::kTrunks) return;
    tables_.TrunkStateTable[static_cast<size_t>(trunk)] = state;
    services_.views.RedrawTrunk(trunk);
}

void StatusEvents::RecomputeExtensionState(PabxLink& link, int code) {
    ExtensionState* e = Entry(code);
    if (e == nullptr) return;
    // The queued and calling flags are cleared even on the early return below. A call that stays
    // up therefore loses its queue mark.
    e->flags &= static_cast<uint16_t>(~(kExtFlagQueued | kExtFlagCalling));
    if (e->state == kExtStateInCall || e->state == kExtStateCalling) return; // the call's state stays
    // Recomputing this station's own extension puts the hook key back on hook (0).
    if (code == config_.ExtensionCode(link.OwnAddress())) services_.shell.SetHookState(0);
    uint32_t state = kExtStateIdle;
    // The order sets the priority when several flags are on. Example: flags 0x0009 (Absent and
    // Event4) give state 8 (Absent). Flags 0x0030 (Locked and Event10) give 11.
    if (e->flags & kExtFlagAbsent)
        state = kExtStateAbsent;
    else if (e->flags & kExtFlagEvent10)
        state = kExtStateEvent10;
    else if (e->flags & kExtFlagLocked)
        state = kExtStateLocked;
    else if (e->flags & kExtFlagEvent4)
        state = kExtStateEvent4;
    else if (e->flags & kExtFlagEvent5)
        state = kExtStateEvent5;
    else if (e->flags & kExtFlagEvent6)
        state = kExtStateEvent6;
    SetExtensionState(state, code);
}

void StatusEvents::InitStateTablesFromImage(PabxLink& link, bool redraw) {
    (void)link;
    // Every number code that has a slot in the image starts idle with no flags; every code without
    // one starts blank.
    for (int code = 0; code < StateTables::kExtensionCodes; ++code)
        tables_.ExtensionStateTable[static_cast<size_t>(code)] = {
            config_.SlotOfCode(code) != kNoEntry ? kExtStateIdle : kExtStateBlank, 0};
    const int capacity = config_.TrunkCapacity();
    for (int t = 0; t < StateTables::kTrunks; ++t) {
        uint32_t state = kTrunkStateNone;
        // Trunks below the image's capacity start idle, with their kind chosen by IdleTrunkState.
        // The rest show nothing.
        if (t < capacity) state = IdleTrunkState(t);
        tables_.TrunkStateTable[static_cast<size_t>(t)] = state;
    }
    // The group panels, ExtensionHuntGroups, ringingTrunk and the caller list are left as they are
    // here.
    tables_.QueueSlots.fill(kNoEntry);
    tables_.HuntGroupState.fill(0);
    tables_.TrunkGroupIcon.fill(kTrunkStateNone);

    for (int code = 0; code < StateTables::kExtensionCodes; ++code) {
        const uint8_t slot = config_.SlotOfCode(code);
        if (slot == kNoEntry) continue;
        const int group = GroupOfText(config_.GetExtensionGroupText(slot), StateTables::kHuntGroups);
        // A hunt group is marked as having members when at least one extension's group text names
        // it.
        if (group >= 0) tables_.HuntGroupState[static_cast<size_t>(group)] = 1;
    }
    const int trunks = std::min(config_.TrunkCount(), StateTables::kTrunks);
    for (int t = 0; t < trunks; ++t) {
        if (config_.GetTrunkEnabled(t) != 1) continue;
        const int group = GroupOfText(config_.TrunkGroupOfTrunkText(t), StateTables::kTrunkGroups);
        // A group takes the idle icon of its enabled trunks. When these differ, the last enabled
        // trunk of the group decides.
        if (group >= 0) tables_.TrunkGroupIcon[static_cast<size_t>(group)] = IdleTrunkState(t);
    }
    // link is unused here. With redraw set, the views are told through
    // SaveAllWindowPositions(false).
    if (redraw) services_.views.SaveAllWindowPositions(false);
}

void StatusEvents::OnRefreshEnd(PabxLink& link) {
    // The reload is offered only by the server station, only when ConfigCurrent() is 1, and only
    // while no earlier question is pending.
    if (link.ConfigCurrent() == 1 && link.AskingReload() == 0 && link.Host().IsSerialMaster()) {
        // The exchange's configuration changed under the image held here: offer to read it again.
        link.ReloadQuestionAsked();
        if (link.Host().ModemMode()) {
            // In modem mode the station only informs; it offers no reload.
            services_.notices.ShowInformation(Text(14, kLangGMss), kProgramCaption,
                                              [this] { ClearAskingReload(); });
        } else {
            services_.notices.AskYesNo(Text(51, kLangGMss), kProgramCaption, [this](bool yes) {
                // The link may have been closed while the question was open.
                if (yes && services_.shell.CurrentLink() != nullptr) {
                    // A yes answer marks the dump as started automatically, and Timer1's tick then
                    // starts the configuration read.
                    services_.transfers.image.SetDumpStartedAutomatically();
                    services_.shell.EnableTimer1();
                }
                ClearAskingReload();
            });
        }
        return;
    }
    // With no reload to offer, the image held here is taken as matching the exchange.
    link.MarkImageCurrent();
}

void StatusEvents::ClearAskingReload() {
    // This runs from a box callback, so the link is looked up again: it may have been closed while
    // the box was open.
    if (PabxLink* link = services_.shell.CurrentLink()) link->ReloadQuestionAnswered();
}

void StatusEvents::OnQueueEvent(PabxLink& link, QByteArrayView data) {
    // Only a queue event naming this station as the attendant changes anything.
    if (data.isEmpty() || static_cast<uint8_t>(data[0]) != link.OwnAddress()) return;
    // The calls this attendant had in its queue are ordinary calls again.
    for (int code = 0; code < StateTables::kExtensionCodes; ++code) {
        const ExtensionState& e = tables_.ExtensionStateTable[static_cast<size_t>(code)];
        // Only entries drawn as queued that also carry the queued flag are reset. An entry with
        // the calling flag returns to Calling (3), any other to InCall (2).
        if (e.state == kExtStateQueued && (e.flags & kExtFlagQueued))
            SetExtensionState((e.flags & kExtFlagCalling) ? kExtStateCalling : kExtStateInCall, code);
    }
    if (data.size() >= 2) {
        const uint8_t named = static_cast<uint8_t>(data[1]);
        // The second byte names a queued extension slot. It is marked only when it is a real slot
        // and this station is an active trunk-group attendant.
        if (named < config_.ExtensionCount() && config_.IsActiveTrunkGroupAttendant(link.OwnAddress())) {
            const uint8_t code = config_.ExtensionCode(named);
            if (ExtensionState* e = Entry(code)) {
                e->flags |= kExtFlagQueued;
                if (e->state != kExtStateEvent4) SetExtensionState(kExtStateQueued, code);
            }
        }
        // 0xFB in the second byte marks the attendant's own extension as taken by another console.
        if (named == kOtherConsole)
            SetExtensionState(kExtStateOtherConsole, config_.ExtensionCode(static_cast<uint8_t>(data[0])));
    }
    // A full event carries the 20 queue slots at bytes 4..23. A shorter one leaves QueueSlots and
    // the queue view as they were.
    if (data.size() >= 4 + StateTables::kQueueSlots) {
        std::copy_n(reinterpret_cast<const uint8_t*>(data.data()) + 4, StateTables::kQueueSlots,
                    tables_.QueueSlots.begin());
        services_.views.RefreshQueue();
    }
}

// --- ring notice --------------------------------------------------------------------------------------

QString StatusEvents::TrunkRingText(int trunk, const QString& number) const {
    // Trunks are shown 1-based. Example: trunk 2 with number "5551234" gives Text 18, Text 20,
    // then "3 (5551234)".
    QString text = Text(18, kLangGMss) + u' ' + Text(20, kLangGMss) + u' ' + QString::number(trunk + 1);
    if (!number.isEmpty()) text += QStringLiteral(" (") + number + u')';
    return text;
}

void StatusEvents::ShowRingText(const QString& text) {
    // The settings' pop-up box decides between the ring window and the tray balloon.
    if (services_.shell.PopUpCheck())
        services_.shell.ShowRingWindow(text);
    else
        services_.shell.ShowRingBalloon(text);
}

// --- handlers -----------------------------------------------------------------------------------------

int StatusEvents::OnExtensionIdle(PabxLink& link, const StatusEventArgs& a) {
    if (a.valid) {
        SetExtensionState(kExtStateIdle, a.code);
        RecomputeExtensionState(link, a.code);
    }
    // This station went idle, so no trunk call rings here any more. A caller number arriving later
    // is then kept in the list instead of updating the notice.
    if (IsThisStation(link, a)) tables_.ringingTrunk = kNoEntry;
    return 1;
}

int StatusEvents::OnCallAnswered(PabxLink& link, const StatusEventArgs& a) {
    const bool thisStation = IsThisStation(link, a);
    // The ring window closes before the table changes, and the hook key goes off hook after.
    if (thisStation) services_.shell.CloseRingWindow();
    if (ExtensionState* e = a.valid ? Entry(a.code) : nullptr) {
        e->flags &= static_cast<uint16_t>(~kExtFlagCalling);
        // A queued call that is answered still shows as queued, not as in call.
        SetExtensionState((e->flags & kExtFlagQueued) ? kExtStateQueued : kExtStateInCall, a.code);
    }
    if (thisStation) services_.shell.SetHookState(1);
    return 1;
}

int StatusEvents::OnCalling(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(2)) return 2;
    if (ExtensionState* e = a.valid ? Entry(a.code) : nullptr) {
        e->flags |= kExtFlagCalling;
        // The call shows as queued only when the second byte is not this station. When this
        // station is the one calling, it shows as calling.
        const bool queuedHere = (e->flags & kExtFlagQueued) && a.At(1) != link.OwnAddress();
        SetExtensionState(queuedHere ? kExtStateQueued : kExtStateCalling, a.code);
    }
    if (IsThisStation(link, a)) services_.shell.SetHookState(1);
    return 2;
}

int StatusEvents::OnRinging(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(2)) return 2;
    const bool thisStation = IsThisStation(link, a);
    // A ring at this station puts the hook key back on hook before the notice is built.
    if (thisStation) services_.shell.SetHookState(0);
    if (a.valid) SetExtensionState(kExtStateRinging, a.code);
    if (!thisStation) return 2;
    // A client station on the remote link leaves the ring notice to the station at the exchange.
    if (!link.Host().IsSerialMaster() && link.Host().Network().IsRemoteLinkConnected()) return 2;

    // This is cleared before the caller is classified, so a ring that is not from a trunk drops
    // any trunk remembered from an earlier ring.
    tables_.ringingTrunk = kNoEntry;
    const uint8_t from = a.At(1);
    const int extensions = config_.ExtensionCount();
    const int trunks = std::min(config_.TrunkCount(), StateTables::kTrunks);
    QString text = Text(18, kLangGMss) + u' ';
    // The special codes 0xFF, 0xFD and 0xFB are tested before the ranges. A trunk caller comes
    // after the extensions. Example: with 16 extensions and 8 trunks, from = 18 is trunk 2, shown
    // as 3.
    if (from == kOperatorCall) {
        text += Text(21, kLangRClick);
    } else if (from == kWakeUpCall) {
        text += Text(26, kLangGMss);
    } else if (from == kOtherConsole) {
        text += Text(60, kLangGMss);
    } else if (from >= extensions && from < extensions + trunks) {
        const int trunk = from - extensions;
        tables_.ringingTrunk = static_cast<uint8_t>(trunk);
        text += Text(20, kLangGMss) + u' ' + QString::number(trunk + 1);
        // The exchange may have sent the caller's number before the ring.
        const auto& list = tables_.callerList;
        // The search runs from the back, so the latest number received for this trunk is shown.
        const auto found = std::find_if(list.rbegin(), list.rend(),
                                        [trunk](const CallerEntry& c) { return c.trunk == trunk; });
        if (found != list.rend()) text += QStringLiteral(" (") + found->number + u')';
    } else if (from < extensions) {
        text += Text(19, kLangGMss) + u' ' + config_.ExtensionNumberText(from);
    }
    // A caller that fits no case leaves only Text 18 and a space in the notice.
    ShowRingText(text);
    return 2;
}

int StatusEvents::FlagEvent(PabxLink& link, const StatusEventArgs& a, uint16_t flag) {
    const int c = Consumed12(a);
    // A short entry or one with no extension is still consumed, so the walk moves past it.
    if (!a.Has(c) || !a.valid) return c;
    ExtensionState& e = *Entry(a.code);
    // In a single event the second byte says whether the service is now on; a list only names those on.
    if (a.mode == 1 && a.At(1) == 0)
        e.flags &= static_cast<uint16_t>(~flag);
    else
        e.flags |= flag;
    // The recompute also clears the queued and calling flags and chooses the state from the flag
    // priority.
    RecomputeExtensionState(link, a.code);
    return c;
}

int StatusEvents::OnFlagEvent4(PabxLink& link, const StatusEventArgs& a) {
    const int c = FlagEvent(link, a, kExtFlagEvent4);
    // The state is then set to Event4 over whatever the recompute chose, even when a
    // higher-priority flag such as Absent is set.
    if (a.Has(c) && a.valid) SetExtensionState(kExtStateEvent4, a.code);
    return c;
}
int StatusEvents::OnFlagEvent5(PabxLink& link, const StatusEventArgs& a) {
    return FlagEvent(link, a, kExtFlagEvent5);
}
int StatusEvents::OnFlagEvent6(PabxLink& link, const StatusEventArgs& a) {
    return FlagEvent(link, a, kExtFlagEvent6);
}
int StatusEvents::OnLocked(PabxLink& link, const StatusEventArgs& a) {
    return FlagEvent(link, a, kExtFlagLocked);
}

int StatusEvents::OnAbsent(PabxLink& link, const StatusEventArgs& a) {
    const int c = FlagEvent(link, a, kExtFlagAbsent);
    // For this station, the facility dialog follows the event: "present" for a single event with
    // 0, "absent" otherwise.
    if (a.Has(c) && IsThisStation(link, a))
        services_.dialogs.CheckFacilityButton(a.mode == 1 && a.At(1) == 0 ? FacilityButton::RBpresente
                                                                          : FacilityButton::RBausente);
    return c;
}

int StatusEvents::OnExtensionEvent8(PabxLink&, const StatusEventArgs& a) {
    if (a.valid) SetExtensionState(kExtStateEvent8, a.code);
    return 1;
}

// The extensions of the removed board are gone.
int StatusEvents::OnBoardRemoved(PabxLink&, const StatusEventArgs& a) {
    if (!a.Has(1)) return 1;
    // Model 72 boards hold 4 slots and the others hold 8. Example: first slot 8 on another model
    // blanks slots 8..15, skipping slots with no code.
    const int slotCount = IsModel72(config_.Model()) ? 4 : 8;
    for (int i = 0; i < slotCount; ++i) {
        const uint8_t code = config_.ExtensionCode(a.At(0) + i);
        if (code != kNoEntry) SetExtensionState(kExtStateBlank, code);
    }
    return 1;
}

int StatusEvents::OnFlagEvent10(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(2) || !a.valid) return 2;
    ExtensionState& e = *Entry(a.code);
    // Unlike FlagEvent, this always takes 2 bytes and reads the second byte in lists too.
    if (a.At(1) != 0) {
        e.flags |= kExtFlagEvent10;
        RecomputeExtensionState(link, a.code);
    } else {
        // Clearing the flag does not recompute, so the entry keeps its drawn state until another
        // event changes it.
        e.flags &= static_cast<uint16_t>(~kExtFlagEvent10);
    }
    return 2;
}

int StatusEvents::OnExtensionEvent11(PabxLink& link, const StatusEventArgs& a) {
    if (a.valid) SetExtensionState(kExtStateEvent11, a.code);
    // Event 11 at this station takes the hook key off hook.
    if (IsThisStation(link, a)) services_.shell.SetHookState(1);
    return 1;
}

int StatusEvents::OnExtensionEvent13(PabxLink&, const StatusEventArgs& a) { // events 13 and 14
    // Events 13 and 14 always take 2 bytes, even though only the first is read.
    if (a.Has(2) && a.valid) SetExtensionState(kExtStateEvent13, a.code);
    return 2;
}

int StatusEvents::OnTrunkIdle(PabxLink&, const StatusEventArgs& a) {
    // Trunks of 64 or more are consumed and ignored, so callerList never holds them.
    if (!a.Has(1) || a.At(0) >= StateTables::kTrunks) return 1;
    const uint8_t trunk = a.At(0);
    SetTrunkState(IdleTrunkState(trunk), trunk);
    // The call is over: a caller number kept for it is stale.
    auto& list = tables_.callerList;
    // Every entry for this trunk is removed, not only the latest one.
    list.erase(
        std::remove_if(list.begin(), list.end(), [trunk](const CallerEntry& c) { return c.trunk == trunk; }),
        list.end());
    return 1;
}

int StatusEvents::OnTrunkSeized(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(2) || a.At(0) >= StateTables::kTrunks) return 2;
    const uint8_t trunk = a.At(0);
    const uint8_t by = a.At(1);
    // 0xFB: the trunk was seized by another console.
    if (by == kOtherConsole) {
        SetTrunkState(kTrunkStateOtherConsole, trunk);
    } else if (by == link.OwnAddress() && config_.IsActiveTrunkGroupAttendant(link.OwnAddress())) {
        SetTrunkState(kTrunkStateThisAttendant, trunk);
    } else {
        SetTrunkState(kTrunkStateSeized, trunk);
        const int extensions = config_.ExtensionCount();
        // A trunk seized by another trunk marks both of them. Example: with 16 extensions, by = 20
        // also seizes trunk 4.
        if (by >= extensions && by < extensions + config_.TrunkCount())
            SetTrunkState(kTrunkStateSeized, by - extensions);
    }
    return 2;
}

int StatusEvents::OnTrunkEvent19(PabxLink&, const StatusEventArgs& a) {
    // The raw byte goes straight to SetTrunkState, which drops numbers of 64 or more.
    if (a.Has(1)) SetTrunkState(kTrunkStateEvent19, a.At(0));
    return 1;
}
int StatusEvents::OnTrunkEvent20(PabxLink&, const StatusEventArgs& a) {
    if (a.Has(1)) SetTrunkState(kTrunkStateEvent20, a.At(0));
    return 1;
}
int StatusEvents::OnTrunkEvent21(PabxLink&, const StatusEventArgs& a) {
    if (a.Has(1)) SetTrunkState(kTrunkStateEvent21, a.At(0));
    return 1;
}

int StatusEvents::OnTrunkEvent22(PabxLink&, const StatusEventArgs& a) {
    if (a.Has(1))
        SetTrunkState(config_.GetTrunkEnabled(a.At(0)) == 1 ? kTrunkStateEvent22 : kTrunkStateNone, a.At(0));
    return 1;
}

int StatusEvents::OnTwoTrunkBoardRemoved(PabxLink&, const StatusEventArgs& a) {
    if (!a.Has(1)) return 1;
    SetTrunkState(kTrunkStateNone, a.At(0));
    // The board holds this trunk and the next one. SetTrunkState drops the second when it passes
    // 63.
    SetTrunkState(kTrunkStateNone, a.At(0) + 1);
    return 1;
}

// The attendant queue, and the group panel of the trunk groups the attendant answers.
int StatusEvents::OnAttendantQueue(PabxLink& link, const StatusEventArgs& a) {
    // The queue part is applied first, even when the record is too short for the panel.
    OnQueueEvent(link, a.data);
    if (a.Has(StateTables::kGroupPanelSize)) {
        // [attendant slot][3 bytes][20 queued entries]: the panel of each trunk group this attendant
        // answers by day.
        const int groups = std::min(config_.TrunkGroupCount(), StateTables::kTrunkGroups);
        for (int g = 0; g < groups; ++g) {
            // Byte 0 is the attendant's slot. Every trunk group whose day attendant it is gets a
            // copy of the same 24 bytes, including the 4 header bytes.
            if (config_.GetTrunkGroupDayAttendant(g) != a.At(0)) continue;
            std::copy_n(reinterpret_cast<const uint8_t*>(a.data.data()), StateTables::kGroupPanelSize,
                        tables_.GroupPanel[static_cast<size_t>(g)].begin());
        }
    }
    // The event takes its whole record, so the walk calls this handler only once per record.
    return a.remaining;
}

int StatusEvents::OnNightService(PabxLink&, const StatusEventArgs& a) {
    if (!a.Has(1)) return 1;
    const uint8_t b = a.At(0);
    auto& dialogs = services_.dialogs;
    auto& shell = services_.shell;
    // Byte values 2 and 3 mean automatic; all others mean manual.
    dialogs.CheckFacilityButton(b == 2 || b == 3 ? FacilityButton::RBautomatico : FacilityButton::RBmanual);
    // Values 0 and 2 mean night service and 1 and 3 mean day service. Any other value draws no
    // icon and leaves the image's setting unchanged, but the file is still saved and the menus
    // updated.
    if (b == 0 || b == 2) {
        shell.DrawLinkStateIcon(LinkStateImage::Image2, kIconNightService);
        dialogs.CheckFacilityButton(FacilityButton::RBnoturno);
        config_.SetNightService(1);
    } else if (b == 1 || b == 3) {
        shell.DrawLinkStateIcon(LinkStateImage::Image2, kIconDayService);
        dialogs.CheckFacilityButton(FacilityButton::RBdiurno);
        config_.SetNightService(0);
    }
    // The night-service setting lives in the image, so the image file in the program folder is
    // rewritten.
    const QString path = QDir(programDir_).filePath(QStringLiteral("pabx.e2p"));
    // A failed save is only logged, and the menus are updated anyway.
    if (!services_.transfers.image.SaveCfgFile(path))
        qCWarning(lcStatus) << "could not save the image to" << path;
    shell.UpdateMenusForLinkState();
    shell.UpdateServiceMenus();
    return 1;
}

int StatusEvents::OnExecutiveTrunk(PabxLink&, const StatusEventArgs& a) {
    if (!a.Has(1)) return 1;
    // Any nonzero byte turns the executive trunk on.
    if (a.At(0) != 0) {
        services_.shell.DrawLinkStateIcon(LinkStateImage::Image3, kIconExecutiveTrunk);
        services_.dialogs.CheckFacilityButton(FacilityButton::RBativa);
        config_.SetTrexec(1);
    } else {
        services_.shell.HideLinkStateIcon(LinkStateImage::Image3);
        services_.dialogs.CheckFacilityButton(FacilityButton::RBdesativa);
        config_.SetTrexec(0);
    }
    return 1;
}

int StatusEvents::OnConfigurationChanged(PabxLink& link, const StatusEventArgs&) {
    OnRefreshEnd(link);
    // Returning 0 makes the walk end the record here, so bytes after event 29 in that record are
    // skipped.
    return 0;
}

// The result of a facility command this station sent.
int StatusEvents::OnFacilityResult(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(2) || !IsThisStation(link, a)) return 2;
    const uint8_t result = a.At(1);
    auto& dialogs = services_.dialogs;
    // The tag set when this station sent its facility command picks the dialog that takes the
    // result byte. Tags 2, 3, 7 and 8 share one dialog, which also gets the tag. Unknown tags are
    // ignored.
    switch (link.FacilityReplyTag()) {
    case 1:
        dialogs.ShowPasswordResult(result);
        break;
    case 2:
    case 3:
    case 7:
    case 8:
        dialogs.ShowFacilityResult(result, link.FacilityReplyTag());
        break;
    case 4:
        dialogs.OnMensagemReply(result);
        break;
    case 5:
        dialogs.SendHookOff(result);
        break;
    case 6:
        dialogs.OnMsgSaudReply(result);
        break;
    default:
        break;
    }
    return 2;
}

// The caller number of a trunk call.
int StatusEvents::OnCallerNumber(PabxLink&, const StatusEventArgs& a) {
    // Byte 0 is the trunk. Bytes 1..10 hold 20 digit nibbles, read high nibble first.
    constexpr int kSize = 11; // trunk, then 20 digit nibbles
    if (!a.Has(kSize) || a.At(0) >= StateTables::kTrunks) return kSize;
    const uint8_t trunk = a.At(0);
    QString number;
    for (int i = 1; i < kSize; ++i) {
        for (const int nibble : {a.At(i) >> 4, a.At(i) & 0x0F}) {
            const QChar digit = PabxConfig::NibbleToDigit(nibble);
            if (digit != u' ') number += digit; // unused places are blank
        }
    }
    // A number for the trunk ringing here updates the notice at once and is not stored. Any other
    // number waits in the list for OnRinging.
    if (trunk == tables_.ringingTrunk)
        ShowRingText(TrunkRingText(trunk, number));
    else
        tables_.callerList.push_back({trunk, number});
    return kSize;
}

int StatusEvents::OnOtherConsole(PabxLink&, const StatusEventArgs& a) {
    if (!a.Has(2)) return 2;
    const uint8_t b = a.At(1);
    const int extensions = config_.ExtensionCount();
    // A second byte below the extension count is an extension slot; a higher one is a trunk after
    // the extensions. 255 means neither.
    if (b < extensions) {
        const uint8_t code = config_.ExtensionCode(b);
        if (code != kNoEntry) SetExtensionState(kExtStateOtherConsole, code);
    } else if (b != kNoEntry) {
        // SetTrunkState drops a result of 64 or more.
        SetTrunkState(kTrunkStateOtherConsole, b - extensions);
    }
    return 2;
}

void StatusEvents::CheckPair(const StatusEventArgs& a, FacilityButton on, FacilityButton off,
                             FacilityButton inList) {
    // A single event's second byte picks on or off. A list only names options that are on, so it
    // always checks inList.
    if (a.mode == 1)
        services_.dialogs.CheckFacilityButton(a.At(1) != 0 ? on : off);
    else
        services_.dialogs.CheckFacilityButton(inList);
}

int StatusEvents::OnAutoAttendantOption(PabxLink& link, const StatusEventArgs& a) {
    const int c = Consumed12(a);
    if (a.Has(c) && IsThisStation(link, a))
        CheckPair(a, FacilityButton::RBcom, FacilityButton::RBsem, FacilityButton::RBcom);
    return c;
}

int StatusEvents::OnWakeUpKind(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(2) || !IsThisStation(link, a)) return 2;
    const uint8_t kind = a.At(1);
    // '@' gives kind 1 and a space gives 2; any other byte gives 0.
    services_.dialogs.SetWakeUpKind(kind == '@' ? 1 : kind == ' ' ? 2 : 0);
    return 2;
}

int StatusEvents::OnBusyOption(PabxLink& link, const StatusEventArgs& a) {
    const int c = Consumed12(a);
    if (a.Has(c) && IsThisStation(link, a))
        CheckPair(a, FacilityButton::RBesp, FacilityButton::RBcxp, FacilityButton::RBcxp);
    return c;
}

int StatusEvents::OnTransferSetting(PabxLink& link, const StatusEventArgs& a) {
    if (a.Has(2) && IsThisStation(link, a))
        services_.dialogs.SetTransferText(QString::number(static_cast<int8_t>(a.At(1))));
    return 2;
}

int StatusEvents::OnWakeUpTime(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(3) || !IsThisStation(link, a)) return 3;
    // Bytes 1 and 2 are the hour and the minute. Example: 7 and 30 give "07:30". Kind 3 is then
    // set for the dialog.
    services_.dialogs.SetWakeUpTime(QString::asprintf("%02d:%02d", a.At(1), a.At(2)));
    services_.dialogs.SetWakeUpKind(3);
    return 3;
}

int StatusEvents::OnAssistOption(PabxLink& link, const StatusEventArgs& a) {
    const int c = Consumed12(a);
    if (a.Has(c) && IsThisStation(link, a))
        CheckPair(a, FacilityButton::RBmens, FacilityButton::RBtom, FacilityButton::RBmens);
    return c;
}

int StatusEvents::OnLinkStatus(PabxLink& link, const StatusEventArgs& a) {
    if (!a.Has(1)) return 1;
    const uint8_t b = a.At(0);
    auto& shell = services_.shell;
    // Bit 0 shows Image4, and bit 1 picks its icon. Example: 0x03 draws icon 42 and 0x01 draws
    // icon 41.
    if (b & 0x01)
        shell.DrawLinkStateIcon(LinkStateImage::Image4, (b & 0x02) ? kIconLinkStatusBit1 : kIconLinkStatus);
    else
        shell.HideLinkStateIcon(LinkStateImage::Image4);
    if (b & 0x04)
        shell.DrawLinkStateIcon(LinkStateImage::Image5, kIconLinkStatusBit2);
    else
        shell.HideLinkStateIcon(LinkStateImage::Image5);
    // Bit 3: the error box is raised, a hello is sent to every address, and the open-link wait
    // window waits for the exchange to identify itself.
    if (b & 0x08) {
        // The exchange restarted the link: greet it again and wait for its identification.
        services_.notices.ShowError(Text(30, kLangGMss), kProgramCaption);
        link.SendPabxCommand(kCmdLinkHello, {}, kBroadcastAddress);
        shell.ShowOpenLinkWindow();
    }
    // With bit 4 set the event takes 2 more bytes. Example: 0x13 takes 3 bytes, draws icon 42 and
    // hides Image5.
    return (b & 0x10) ? 3 : 1;
}

// An extension moved to another hunt group: [slot, group], 255 for none. The table takes the new
// group and the boards of the old and the new group, when open, take their members again. The table
// is not rebuilt from the image here: the exchange's word is newer than the image's.
int StatusEvents::OnHuntGroupsChanged(PabxLink&, const StatusEventArgs& a) {
    // Each record carries one change; the rest of a record is always consumed.
    if (!a.Has(2)) return a.remaining;
    const int slot = a.At(0);
    const uint8_t group = a.At(1);
    if (slot >= StateTables::kExtensionCodes) return a.remaining;
    // Only a group 0..14 or 255 (none) is taken; anything else leaves the table untouched.
    if (group >= StateTables::kHuntGroups && group != kNoEntry) return a.remaining;
    uint8_t& entry = tables_.ExtensionHuntGroups[static_cast<size_t>(slot)];
    const uint8_t old = entry;
    // An unchanged group refreshes nothing.
    if (old == group) return a.remaining;
    entry = group;
    // Both the old and the new board refresh, and 255 is skipped. Example: moving slot 5 from 255
    // to 3 refreshes only board 3.
    for (const uint8_t g : {old, group})
        if (g < StateTables::kHuntGroups) services_.views.RefreshHuntGroupBoard(g);
    return a.remaining;
}

} // namespace rudavi
