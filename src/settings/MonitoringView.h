// The monitoring windows of the main window, by kind. The two board kinds come one per group: hunt
// groups 0..14 and trunk groups 0..10.
#pragma once

namespace rudavi {

enum class MonitoringView {
    Ramais,          // all extensions (TRamais)
    Troncos,         // all trunks (TTroncos)
    Grupos,          // groups (TGrupos)
    FilaL,           // attendant queue (TFilaL)
    Feixes,          // trunk groups (TFeixes)
    AllPlacas,       // boards picture (TAllPlacas)
    HuntGroupBoard,  // hunt-group board n = 0..14 (TRpG)
    TrunkGroupBoard, // trunk-group board n = 0..10 (TTpF)
};

constexpr int kHuntGroupBoardCount = 15;
constexpr int kTrunkGroupBoardCount = 11;

} // namespace rudavi
