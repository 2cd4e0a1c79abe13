#pragma once
// The exchange's status events: command 31 carries a list of event records, command 32 one event.
// `ProcessRefresh` walks the records and gives each to the handler of its event number, from a table
// of one row per event; the handlers keep the state tables that the monitoring windows draw from, the
// night-service and executive-trunk flags of the configuration image, the facilities window and the
// status icons, and ask the views to redraw what changed. The tables are rebuilt from the image when
// the link comes up.
//
// Owned by the command dispatcher (and so by the main window); UI thread only, inside the byte-receive
// path: boxes go through `LinkNotices`, which opens them from the event loop.
#include "link/LinkServices.h"
#include "link/PeerEventLog.h"
#include "link/StateTables.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcStatus)

namespace rudavi {

class PabxConfig;
class PabxLink;

// One event record as a handler sees it.
struct StatusEventArgs {
    uint8_t code = kNoEntry; // number code of the extension in the first data byte; 255 = none
    bool valid = false;      // code is not 255
    uint8_t mode = 0;        // 0 = list (command 31), 1 = single event (command 32)
    QByteArrayView data;     // the record's bytes that can be read, from the slot or trunk on
    int remaining = 0;       // bytes still belonging to the record

    bool Has(int count) const { return data.size() >= count; }
    uint8_t At(int i) const { return static_cast<uint8_t>(data[i]); }
};

class StatusEvents {
public:
    static constexpr int kEventCount = 60;

    StatusEvents(PabxConfig& config, StateTables& tables, LinkServices services, QString programDir);

    // Walks the records of a state frame's data `s`, received on `link`: mode 0 for a list (command 31),
    // 1 for one event (command 32).
    void ProcessRefresh(PabxLink& link, const QByteArray& s, int mode);

    void SetExtensionState(uint32_t state, int code);
    void SetTrunkState(uint32_t state, int trunk);
    // Derives an extension's display state from its flags when it is not in a call, and redraws it.
    void RecomputeExtensionState(PabxLink& link, int code);
    // Refills the tables from the configuration image; with `redraw` every view is redrawn.
    void InitStateTablesFromImage(PabxLink& link, bool redraw);
    // The exchange's configuration has changed (event 29).
    void OnRefreshEnd(PabxLink& link);
    // The attendant queue (event 24).
    void OnQueueEvent(PabxLink& link, QByteArrayView data);

    // "Call from trunk 3 (12345)": the text of the ring notice.
    QString TrunkRingText(int trunk, const QString& number) const;

    StateTables& Tables() { return tables_; }

private:
    // A handler takes one group of data bytes of its event's record and returns how many it took.
    using Handler = int (StatusEvents::*)(PabxLink&, const StatusEventArgs&);
    // One row of the event table: an event number and its handler.
    struct EventRow {
        uint8_t event;
        Handler handler;
    };
    // The row of each event number below kEventCount.
    static const EventRow& RowOf(uint8_t event);
    // Calls the handler of `event`, which returns how many data bytes it took.
    int CallHandler(uint8_t event, PabxLink& link, const StatusEventArgs& a);

    StatusEventArgs MakeArgs(QByteArrayView record, int remaining, int mode) const;
    bool IsThisStation(const PabxLink& link, const StatusEventArgs& a) const;
    ExtensionState* Entry(int code);
    QString Text(int number, int section) const;
    void ShowRingText(const QString& text);
    int Consumed12(const StatusEventArgs& a) const { return a.mode == 0 ? 1 : 2; }
    // The idle state of a trunk: a digital channel of this station's own group or an analogue trunk.
    uint32_t IdleTrunkState(int trunk) const;
    int FlagEvent(PabxLink& link, const StatusEventArgs& a, uint16_t flag);
    void CheckPair(const StatusEventArgs& a, FacilityButton on, FacilityButton off, FacilityButton inList);
    void ClearAskingReload();

    int OnExtensionIdle(PabxLink&, const StatusEventArgs&);
    int OnCallAnswered(PabxLink&, const StatusEventArgs&);
    int OnCalling(PabxLink&, const StatusEventArgs&);
    int OnRinging(PabxLink&, const StatusEventArgs&);
    int OnFlagEvent4(PabxLink&, const StatusEventArgs&);
    int OnFlagEvent5(PabxLink&, const StatusEventArgs&);
    int OnFlagEvent6(PabxLink&, const StatusEventArgs&);
    int OnAbsent(PabxLink&, const StatusEventArgs&);
    int OnExtensionEvent8(PabxLink&, const StatusEventArgs&);
    int OnBoardRemoved(PabxLink&, const StatusEventArgs&);
    int OnFlagEvent10(PabxLink&, const StatusEventArgs&);
    int OnExtensionEvent11(PabxLink&, const StatusEventArgs&);
    int OnLocked(PabxLink&, const StatusEventArgs&);
    int OnExtensionEvent13(PabxLink&, const StatusEventArgs&);
    int OnTrunkIdle(PabxLink&, const StatusEventArgs&);
    int OnTrunkSeized(PabxLink&, const StatusEventArgs&);
    int OnTrunkEvent19(PabxLink&, const StatusEventArgs&);
    int OnTrunkEvent20(PabxLink&, const StatusEventArgs&);
    int OnTrunkEvent21(PabxLink&, const StatusEventArgs&);
    int OnTrunkEvent22(PabxLink&, const StatusEventArgs&);
    int OnTwoTrunkBoardRemoved(PabxLink&, const StatusEventArgs&);
    int OnAttendantQueue(PabxLink&, const StatusEventArgs&);
    int OnNightService(PabxLink&, const StatusEventArgs&);
    int OnExecutiveTrunk(PabxLink&, const StatusEventArgs&);
    int OnConfigurationChanged(PabxLink&, const StatusEventArgs&);
    int OnFacilityResult(PabxLink&, const StatusEventArgs&);
    int OnCallerNumber(PabxLink&, const StatusEventArgs&);
    int OnOtherConsole(PabxLink&, const StatusEventArgs&);
    int OnAutoAttendantOption(PabxLink&, const StatusEventArgs&);
    int OnWakeUpKind(PabxLink&, const StatusEventArgs&);
    int OnBusyOption(PabxLink&, const StatusEventArgs&);
    int OnTransferSetting(PabxLink&, const StatusEventArgs&);
    int OnWakeUpTime(PabxLink&, const StatusEventArgs&);
    int OnAssistOption(PabxLink&, const StatusEventArgs&);
    int OnLinkStatus(PabxLink&, const StatusEventArgs&);
    int OnHuntGroupsChanged(PabxLink&, const StatusEventArgs&);
    // Events without an effect: one byte, two bytes, one or two by mode, or the whole record.
    int IgnoreOneByte(PabxLink&, const StatusEventArgs&) { return 1; }
    int IgnoreTwoBytes(PabxLink&, const StatusEventArgs&) { return 2; }
    int IgnoreOneOrTwoBytes(PabxLink&, const StatusEventArgs& a) { return Consumed12(a); }
    int IgnoreRecord(PabxLink&, const StatusEventArgs& a) { return a.remaining; }

    PabxConfig& config_;
    StateTables& tables_;
    LinkServices services_;
    QString programDir_;
    // The frames dropped, a few lines a minute whatever comes on the line.
    DroppedFrameLog droppedFrames_{lcStatus()};
};

} // namespace rudavi
