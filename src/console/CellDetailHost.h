// CellDetailHost: what the cell detail popup (TClickDireita) needs of the main window - the number plan
// and the state tables it names parties from, the station's own address, the RClick texts, the main
// database with the phone book, the link to ask the exchange, the shared popup flags of the monitoring
// windows and the main window's frame it is placed against. The main window provides it; tests give
// their own. User-interface thread.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <cstdint>

namespace rudavi {

class PabxConfig;
class TDaoDatabase;
struct StateTables;

class CellDetailHost {
public:
    virtual ~CellDetailHost() = default;

    virtual const PabxConfig& Config() = 0;
    virtual const StateTables& Tables() = 0;
    // The link's own station address; -1 while no link is open.
    virtual int OwnStation() = 0;
    // Language text RClick n.
    virtual QString Text(int n) = 0;
    // "rudavi.mdb" with the phone book.
    virtual TDaoDatabase& Database() = 0;
    // Sends one command to the exchange when the link is open (nothing otherwise).
    virtual void SendToPabx(uint8_t command, const QByteArray& data) = 0;
    // Set by a monitoring window just before it asks for a cell's details; cleared when the popup closes.
    virtual bool DetailPopupPending() = 0;
    virtual void SetDetailPopupPending(bool pending) = 0;
    // This station is neither the day nor the night attendant of any trunk group.
    virtual bool NotAttendantStation() = 0;
    // The main window's frame on the screen.
    virtual QRect MainWindowFrame() = 0;
};

} // namespace rudavi
