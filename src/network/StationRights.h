#pragma once
// What a row of the station table (NetCfg) grants of the calls, and how a row is named. The table may
// give one extension to two PCs, each with rights of its own: a row is named by its HOST and its RAMAL,
// and a console's rights are asked of the row it registered by, never of the first row of its extension.
#include <QString>
#include <tuple>

namespace rudavi {

// A row of the station table as a console's registration found it.
struct StationRowName {
    QString host;
    QString ramal;
    bool operator==(const StationRowName&) const = default;
    bool operator<(const StationRowName& other) const {
        return std::tie(host, ramal) < std::tie(other.host, other.ramal);
    }
};

// `billing` (BILHETE): the call records and the copy of the billing file at all; `every` (PRIV beside
// BILHETE): every extension's calls, not only the console's own.
struct CallRights {
    bool billing = false;
    bool every = false;
};

// What the console network asks, on every route of call data, of the row a console registered by:
// nothing without the exchange on line or without such a row; where two rows of that host and extension
// disagree, what they share. The network station answers from its station table.
class StationRightsLookup {
public:
    virtual CallRights RowCallRights(const StationRowName& row) = 0;

protected:
    ~StationRightsLookup() = default;
};

} // namespace rudavi
