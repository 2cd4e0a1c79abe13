#pragma once
// The exchange's status events: command 31 carries a list of event records, command 32 one event.
// `ProcessRefresh` walks the records and gives each to the handler of its event number; the handlers
// keep the state tables that the monitoring windows draw from, the night-service and executive-trunk
// flags of the configuration image, the facilities window and the status icons, and ask the views to
// redraw what changed. The tables are rebuilt from the image when the link comes up.
//
// Owned by the command dispatcher (and so by the main window); UI thread only, inside the byte-receive
// path: boxes go through `LinkNotices`, which opens them from the event loop.
#include "link/LinkServices.h"
#include "link/StateTables.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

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

    // Walks the records of `link.rxData`: mode 0 for a list (command 31), 1 for one event (command 32).
    void ProcessRefresh(PabxLink& link, int mode);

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
    // Calls the handler of `event`, which returns how many data bytes it took.
    int CallHandler(uint8_t event, PabxLink& link, const StatusEventArgs& a);

    StatusEventArgs MakeArgs(QByteArrayView record, int remaining, int mode) const;
    bool IsThisStation(const PabxLink& link, const StatusEventArgs& a) const;
    ExtensionState* Entry(int code);
    QString Text(int number, int section) const;
    void ShowRingText(const QString& text);
    int Consumed12(const StatusEventArgs& a) const { return a.mode == 0 ? 1 : 2; }
    int FlagEvent(PabxLink& link, const StatusEventArgs& a, uint16_t flag);
    void CheckPair(const StatusEventArgs& a, FacilityButton on, FacilityButton off, FacilityButton inList);
    void ClearAskingReload();

    int Ev0(PabxLink&, const StatusEventArgs&);
    int Ev1(PabxLink&, const StatusEventArgs&);
    int Ev2(PabxLink&, const StatusEventArgs&);
    int Ev3(PabxLink&, const StatusEventArgs&);
    int Ev4(PabxLink&, const StatusEventArgs&);
    int Ev5(PabxLink&, const StatusEventArgs&);
    int Ev6(PabxLink&, const StatusEventArgs&);
    int Ev7(PabxLink&, const StatusEventArgs&);
    int Ev8(PabxLink&, const StatusEventArgs&);
    int Ev9(PabxLink&, const StatusEventArgs&);
    int Ev10(PabxLink&, const StatusEventArgs&);
    int Ev11(PabxLink&, const StatusEventArgs&);
    int Ev12(PabxLink&, const StatusEventArgs&);
    int Ev13(PabxLink&, const StatusEventArgs&);
    int Ev17(PabxLink&, const StatusEventArgs&);
    int Ev18(PabxLink&, const StatusEventArgs&);
    int Ev19(PabxLink&, const StatusEventArgs&);
    int Ev20(PabxLink&, const StatusEventArgs&);
    int Ev21(PabxLink&, const StatusEventArgs&);
    int Ev22(PabxLink&, const StatusEventArgs&);
    int Ev23(PabxLink&, const StatusEventArgs&);
    int Ev24(PabxLink&, const StatusEventArgs&);
    int Ev26(PabxLink&, const StatusEventArgs&);
    int Ev27(PabxLink&, const StatusEventArgs&);
    int Ev29(PabxLink&, const StatusEventArgs&);
    int Ev31(PabxLink&, const StatusEventArgs&);
    int Ev34(PabxLink&, const StatusEventArgs&);
    int Ev35(PabxLink&, const StatusEventArgs&);
    int Ev36(PabxLink&, const StatusEventArgs&);
    int Ev37(PabxLink&, const StatusEventArgs&);
    int Ev38(PabxLink&, const StatusEventArgs&);
    int Ev39(PabxLink&, const StatusEventArgs&);
    int Ev40(PabxLink&, const StatusEventArgs&);
    int Ev41(PabxLink&, const StatusEventArgs&);
    int Ev42(PabxLink&, const StatusEventArgs&);
    int Ev53(PabxLink&, const StatusEventArgs&);
    // Events without an effect: one byte, two bytes, one or two by mode, or the whole record.
    int Skip1(PabxLink&, const StatusEventArgs&) { return 1; }
    int Skip2(PabxLink&, const StatusEventArgs&) { return 2; }
    int Skip12(PabxLink&, const StatusEventArgs& a) { return Consumed12(a); }
    int SkipRecord(PabxLink&, const StatusEventArgs& a) { return a.remaining; }

    PabxConfig& config_;
    StateTables& tables_;
    LinkServices services_;
    QString programDir_;
};

} // namespace rudavi
