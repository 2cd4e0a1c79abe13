#include "network/NetworkStation.h"

#include "config/PabxConfig.h"
#include "db/EDatabaseError.h"
#include "network/NetworkDatabase.h"

namespace rudavi {

NetworkStation::NetworkStation(Parts parts)
    : parts_(std::move(parts)), service_(parts_.network, parts_.flags, *this),
      server_(
          service_, [this](const QHostAddress& peer) { return StationHostMatches(peer); },
          [this] { return parts_.config.Model(); }),
      client_(service_, parts_.client, parts_.retryTimer),
      billing_(parts_.billing, [this](const QHostAddress& peer) { return BillingHostMatches(peer); }),
      messageHandlers_(service_, parts_.messages),
      transferHandlers_(service_, parts_.messages, parts_.transfers),
      remoteLink_(service_, parts_.remoteLink) {}

// The sockets go first (members in reverse order), each withdrawing its connections from the byte
// logic while it is still there; the network database goes last.
NetworkStation::~NetworkStation() = default;

CallRights NetworkStation::RowCallRights(const StationRowName& row) {
    return Database().LookupRowRights(row);
}

NetworkDatabase& NetworkStation::Database() {
    if (!database_) database_ = std::make_unique<NetworkDatabase>(parts_.stations, parts_.databaseFile);
    return *database_;
}

void NetworkStation::CloseDatabase() {
    if (!database_) return;
    TDaoDatabase& database = database_->DBNet;
    try {
        if (database.Connected()) database.SetConnected(false);
        // The next look-up shares the file again; only the station table takes it alone.
        database.SetExclusive(false);
    } catch (const EDatabaseError& error) {
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("network database not closed: %1").arg(error.Message()));
    }
}

bool NetworkStation::StationHostMatches(const QHostAddress& peer) {
    return matcher_.AnyHostMatches(Database().StationHosts(), peer);
}

bool NetworkStation::BillingHostMatches(const QHostAddress& peer) {
    return matcher_.AnyHostMatches(billingHosts_, peer);
}

} // namespace rudavi
