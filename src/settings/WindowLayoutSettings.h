// WindowLayoutSettings: section [Telas] of "ini/rudavi.ini", which monitoring windows were open and
// where, so that the same set comes back at the next link-up. Each window has an open flag ("R", "T",
// "G", "X", "P", "F", and "TF"/"RG" followed by the board number) and four geometry keys (the flag's
// letters followed by h, w, l, t: height, width, left, top; for boards the number comes last, as in
// "RGh14"). "Rk" records which variant of the all-extensions view was open (1 = console variant).
// A board number outside 0..14 (hunt groups) or 0..10 (trunk groups) has no keys: reads give the
// defaults and writes do nothing. QtCore only; user-interface thread.
#pragma once

#include "settings/IniDocument.h"
#include "settings/MonitoringView.h"
#include "settings/TIniFile.h"

#include <QString>

namespace rudavi {

struct WindowGeometry {
    int height = 0;
    int width = 0;
    int left = 0;
    int top = 0;
    bool operator==(const WindowGeometry&) const = default;
};

class WindowLayoutSettings {
public:
    static const QString kSection; // "Telas"

    static bool ValidBoard(MonitoringView view, int board);
    // "R", "T", "G", "X", "P", "F", "TF" + n, "RG" + n; empty for a board number out of range.
    static QString OpenKey(MonitoringView view, int board = 0);
    // field is one of 'h', 'w', 'l', 't'; empty for a board number out of range or another field.
    static QString GeometryKey(MonitoringView view, char field, int board = 0);

    // The default layout (also what the "Default" window command applies).
    static WindowGeometry DefaultGeometry(MonitoringView view, int board = 0);
    // "T", "R", "F" and "G" default to open; "X", "P" and every board to closed.
    static bool DefaultOpen(MonitoringView view);

    static bool ReadOpen(const TIniFile& file, MonitoringView view, int board = 0);
    static WindowGeometry ReadGeometry(const TIniFile& file, MonitoringView view, int board = 0);
    static bool ReadConsoleVariant(const TIniFile& file); // "Rk", default true

    static void WriteOpen(IniDocument& doc, MonitoringView view, int board, bool open);
    static void WriteGeometry(IniDocument& doc, MonitoringView view, int board, const WindowGeometry& g);
    static void WriteConsoleVariant(IniDocument& doc, bool console);
};

} // namespace rudavi
