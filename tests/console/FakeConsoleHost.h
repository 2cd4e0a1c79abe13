// A main window as the console sees it (ConsoleHost): its link, image and tables as plain members, a
// dial pad and a cell detail popup that remember what they were asked, and a record of the hook states,
// redraws and password questions.
#pragma once

#include "config/PabxConfig.h"
#include "console/CellDetailPopup.h"
#include "console/ConsoleHost.h"
#include "console/DialWindow.h"
#include "link/StateTables.h"

#include <array>
#include <vector>

namespace rudavi::test {

struct FakeDialPad : DialWindow {
    bool IsShown() const override { return shown; }
    QString NumberText() const override { return number; }
    void Dial() override {}
    void ShowPad() override { shown = true; }
    void ShowAndAppend(QChar c) override {
        shown = true;
        number += c;
    }
    bool shown = false;
    QString number;
};

struct FakePopup : CellDetailPopup {
    bool IsShown() const override { return shown; }
    void ClosePopup() override {
        shown = false;
        ++closes;
    }
    bool shown = true;
    int closes = 0;
};

class FakeConsoleHost : public ConsoleHost {
public:
    PabxLink* CurrentLink() override { return link; }
    PabxConfig& Config() override { return config; }
    StateTables& Tables() override { return tables; }
    std::array<uint8_t, 4>& FacilityToggles() override { return toggles; }
    void SetHookState(uint8_t state) override { hookStates.push_back(state); }
    bool AskPassword(int mode) override {
        passwordModes.push_back(mode);
        return passwordOk;
    }

    void SaveAllWindowPositions(bool rebuildBoards) override { layoutRedraws.push_back(rebuildBoards); }
    DialWindow* DialPad() override { return &pad; }
    CellDetailPopup* DetailPopup() override { return &popup; }

    PabxLink* link = nullptr;
    FakeDialPad pad;
    FakePopup popup;
    PabxConfig config;
    StateTables tables;
    std::array<uint8_t, 4> toggles{1, 1, 1, 1};
    std::vector<int> hookStates;
    std::vector<int> passwordModes;
    bool passwordOk = true;
    std::vector<bool> layoutRedraws;
};

} // namespace rudavi::test
