// The last engine error as the database component reports it (GetLastDaoError).
#pragma once

#include <QString>
#include <cstdint>

namespace rudavi {

struct TDaoErrRec {
    int32_t Number = 0;
    QString Source;
    QString Description;
    QString HelpFile;
    int32_t HelpContext = 0;
};

} // namespace rudavi
