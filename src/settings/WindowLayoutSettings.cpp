/*
 * Maps each monitoring view and board number to its key names in [Telas], and reads or writes the
 * layout through those keys. OpenKey and GeometryKey build the names from Letters, and append the
 * board number for the two board views. Both return empty when ValidBoard rejects the number, and
 * every reader and writer checks for that first, so an out-of-range board never touches the file.
 * Reads go through TIniFile, with DefaultOpen and DefaultGeometry as fallbacks. Writes edit an
 * IniDocument, so a caller can group several of them into one TIniFile::Update.
 */
#include "settings/WindowLayoutSettings.h"

namespace rudavi {

const QString WindowLayoutSettings::kSection = QStringLiteral("Telas");

namespace {

// Only these two views carry a board number in their keys.
bool IsBoard(MonitoringView view) {
    return view == MonitoringView::HuntGroupBoard || view == MonitoringView::TrunkGroupBoard;
}

// Every enumerator shown has a case here; the empty string after the switch is returned only for a
// value outside them.
QString Letters(MonitoringView view) {
    switch (view) {
    case MonitoringView::Ramais:
        return QStringLiteral("R");
    case MonitoringView::Troncos:
        return QStringLiteral("T");
    case MonitoringView::Grupos:
        return QStringLiteral("G");
    case MonitoringView::Feixes:
        return QStringLiteral("X");
    case MonitoringView::AllPlacas:
        return QStringLiteral("P");
    case MonitoringView::FilaL:
        return QStringLiteral("F");
    case MonitoringView::TrunkGroupBoard:
        return QStringLiteral("TF");
    case MonitoringView::HuntGroupBoard:
        return QStringLiteral("RG");
    }
    return {};
}

} // namespace

// Only the board views limit the number. Every other view accepts any board, since its keys never
// include it.
bool WindowLayoutSettings::ValidBoard(MonitoringView view, int board) {
    if (view == MonitoringView::HuntGroupBoard) return board >= 0 && board < kHuntGroupBoardCount;
    if (view == MonitoringView::TrunkGroupBoard) return board >= 0 && board < kTrunkGroupBoardCount;
    return true;
}

// For example, HuntGroupBoard with board 3 gives "RG3", while Ramais gives "R" whatever the board
// is.
QString WindowLayoutSettings::OpenKey(MonitoringView view, int board) {
    if (!ValidBoard(view, board)) return {};
    return IsBoard(view) ? Letters(view) + QString::number(board) : Letters(view);
}

// The field letter comes before the board number: TrunkGroupBoard, 'w', board 7 gives "TFw7", and
// Troncos with 'l' gives "Tl". Any other field character gives an empty key.
QString WindowLayoutSettings::GeometryKey(MonitoringView view, char field, int board) {
    if (!ValidBoard(view, board) || (field != 'h' && field != 'w' && field != 'l' && field != 't')) return {};
    const QString key = Letters(view) + QLatin1Char(field);
    return IsBoard(view) ? key + QString::number(board) : key;
}

// The values are height, width, left and top. Ramais is 283 high and 652 wide at top 122, directly
// below Troncos, which is 122 high at top 0.
WindowGeometry WindowLayoutSettings::DefaultGeometry(MonitoringView view, int board) {
    switch (view) {
    case MonitoringView::Ramais:
        return {283, 652, 0, 122};
    case MonitoringView::Troncos:
        return {122, 652, 0, 0};
    case MonitoringView::Grupos:
        return {145, 108, 652, 0};
    case MonitoringView::FilaL:
        return {260, 108, 652, 145};
    case MonitoringView::Feixes:
        return {125, 112, 652, 405};
    case MonitoringView::AllPlacas:
        return {405, 176, 764, 0};
    case MonitoringView::HuntGroupBoard:
    case MonitoringView::TrunkGroupBoard: {
        // Boards are stacked 22 pixels apart, down and to the right.
        const int n = ValidBoard(view, board) ? board : 0;
        // Board 2 opens at left 44, top 44. An out-of-range board falls back to the position of
        // board 0.
        return {200, 300, 22 * n, 22 * n};
    }
    }
    return {};
}

bool WindowLayoutSettings::DefaultOpen(MonitoringView view) {
    return view == MonitoringView::Troncos || view == MonitoringView::Ramais ||
           view == MonitoringView::FilaL || view == MonitoringView::Grupos;
}

// An empty key means an invalid board number, which reads as closed without consulting the file.
bool WindowLayoutSettings::ReadOpen(const TIniFile& file, MonitoringView view, int board) {
    const QString key = OpenKey(view, board);
    return key.isEmpty() ? false : file.ReadBool(kSection, key, DefaultOpen(view));
}

// For an invalid board this returns the defaults, and for a board view those are board 0's.
WindowGeometry WindowLayoutSettings::ReadGeometry(const TIniFile& file, MonitoringView view, int board) {
    const WindowGeometry def = DefaultGeometry(view, board);
    if (!ValidBoard(view, board)) return def;
    // Each field falls back on its own, so a missing or non-numeric value in one key replaces only
    // that field with its default.
    return {file.ReadInteger(kSection, GeometryKey(view, 'h', board), def.height),
            file.ReadInteger(kSection, GeometryKey(view, 'w', board), def.width),
            file.ReadInteger(kSection, GeometryKey(view, 'l', board), def.left),
            file.ReadInteger(kSection, GeometryKey(view, 't', board), def.top)};
}

bool WindowLayoutSettings::ReadConsoleVariant(const TIniFile& file) {
    return file.ReadBool(kSection, QStringLiteral("Rk"), true);
}

// An out-of-range board writes nothing.
void WindowLayoutSettings::WriteOpen(IniDocument& doc, MonitoringView view, int board, bool open) {
    const QString key = OpenKey(view, board);
    if (!key.isEmpty()) doc.WriteBool(kSection, key, open);
}

// All four keys go into the same document, so inside one Update they reach the file together or
// not at all.
void WindowLayoutSettings::WriteGeometry(IniDocument& doc, MonitoringView view, int board,
                                         const WindowGeometry& g) {
    if (!ValidBoard(view, board)) return;
    doc.WriteInteger(kSection, GeometryKey(view, 'h', board), g.height);
    doc.WriteInteger(kSection, GeometryKey(view, 'w', board), g.width);
    doc.WriteInteger(kSection, GeometryKey(view, 'l', board), g.left);
    doc.WriteInteger(kSection, GeometryKey(view, 't', board), g.top);
}

void WindowLayoutSettings::WriteConsoleVariant(IniDocument& doc, bool console) {
    doc.WriteBool(kSection, QStringLiteral("Rk"), console);
}

} // namespace rudavi
