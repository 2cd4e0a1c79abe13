// A monitoring window's host that keeps what it is handed: the state tables and the standard number
// plan to draw from, the default "Cores", the commands sent, the drag and popup flags, the details
// asked for, the drops offered and the close. Shared by the trunks, groups and queue windows' and the
// boards' tests.
#pragma once

#include "config/PabxConfig.h"
#include "console/MonitorWindowHost.h"
#include "link/StateTables.h"
#include "settings/StationSettings.h"
#include "support/StandardConfig.h"

#include <utility>
#include <vector>

namespace rudavi::test {

class RecordingMonitorHost : public MonitorWindowHost {
public:
    struct Drop {
        const CallDropTarget* source;
        bool groupsFirst;
        int top, left, y, x;
    };

    RecordingMonitorHost() { test::LoadStandardImage(config); }
    const StateTables& Tables() override { return tables; }
    const PabxConfig& Config() override { return config; }
    std::array<uint32_t, 24> Cores() override { return cores; }
    QString StatusCaption(int n) override { return QStringLiteral("Estado %1").arg(n); }
    void SendToPabx(uint8_t command, const QByteArray& data) override { sent.emplace_back(command, data); }
    bool TransferDragActive() override { return dragActive; }
    void SetTransferDragActive(bool active) override { dragActive = active; }
    bool DetailPopupPending() override { return popupPending; }
    void SetDetailPopupPending(bool pending) override { popupPending = pending; }
    bool NotAttendantStation() override { return notAttendant; }
    void SetDragCursor(bool dragging) override { dragCursor = dragging; }
    void ShowCellDetails(int slot, QPoint) override { detailsAsked.push_back(slot); }
    void CloseCellDetails() override { ++popupCloses; }
    void OfferDrop(const CallDropTarget* source, bool groupsFirst, int top, int left, int y, int x) override {
        drops.push_back({source, groupsFirst, top, left, y, x});
    }
    void MonitorWindowClosed(QWidget* window) override { closed.push_back(window); }

    PabxConfig config;
    StateTables tables;
    std::array<uint32_t, 24> cores = StationSettings::kDefaultCores;
    std::vector<std::pair<uint8_t, QByteArray>> sent;
    bool dragActive = false;
    bool popupPending = false;
    bool notAttendant = false;
    bool dragCursor = false;
    std::vector<int> detailsAsked;
    int popupCloses = 0;
    std::vector<Drop> drops;
    std::vector<QWidget*> closed;
};

} // namespace rudavi::test
