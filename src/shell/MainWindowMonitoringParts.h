// MainWindowMonitoringParts: the named parts of the main window that the monitoring windows' hosts
// (MainWindowMonitoringHosts and the hosts it makes: the monitoring windows', the board picture's and
// the phone book's) are built from. A header of its own, so that each host holds the parts without
// knowing the object that makes it. User-interface thread.
#pragma once

#include "shell/MainWindowServices.h"

#include <QChar>

#include <functional>

namespace rudavi {

class EditorContext;
class MainWindowConsole;
class MonitoringWindows;
class PabxConfig;
class Prompts;
class StationSettings;
class TDaoDatabase;
struct MainWindowState;
struct StateTables;

// What the monitoring windows are lent of the main window; the hosts hold a reference to the copy that
// MainWindowMonitoringHosts keeps as their named parts (they go before it). The console is asked for the
// popup in force at each call (a test may put its own in place); the functions are asked at each call: the
// keys are made anew with a test's timer, and the board picture's MDI frame is the main window's.
struct MainWindowMonitoringParts {
    const StateTables& tables;
    const PabxConfig& config;
    // "Cores".
    const StationSettings& settings;
    // The main database: the phone book.
    TDaoDatabase& database;
    Prompts& prompts;
    // The station's role (MainWindowState::notAttendant).
    const MainWindowState& state;
    // The console's register of its open windows.
    MonitoringWindows& windows;
    // The configuration editors' context the board picture is made over.
    EditorContext& editors;
    // The texts, the link and the modal runner.
    const MainWindowServices& services;
    // The console, which holds the cell detail popup in force.
    const MainWindowConsole& console;
    // A character typed on the board picture (it goes to the dial pad, as on the main window).
    std::function<void(QChar typed)> typeKey;
    // Closes the open board picture.
    std::function<void()> closePicture;
};

} // namespace rudavi
