// Extension positions and numbers: how the configuration editors list the extension slots (positions)
// of the exchange and the numbers of its number plan, which positions offer which options, and
// ChangeExtensionNumber, the one operation that gives a number to a position.
//
// A position is the extension slot fixed by the board and line it is wired to; its number is the
// number-plan code stored in the slot's record (0 = "9", c = c + 199, 255 = none). Positions are named
// by their default number: the number whose code equals the position ("9" for 0, e + 199 for e), never
// passed through the first-digit renumbering. Numbers are shown renumbered.
//
// QtCore only; everything reads and writes the image through PabxConfig.
#pragma once

#include "config/PabxConfig.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace rudavi {

// Where one position sits on the boards that carry extensions.
enum class PositionKind : uint8_t {
    None,       // on no board of the layout
    Plain,      // on an 8- or 12-extension board
    FirstHalf,  // first 8 lines of a 16-extension board (no caller ID)
    SecondHalf, // last 8 lines of a 16-extension board
};

// The board types that carry extensions.
inline constexpr int kBoardEightExtensions = 1;
inline constexpr int kBoardSixteenExtensions = 5;
inline constexpr int kBoardTwelveExtensions = 8;

// The position layout of models 130 and 200: the board slots are walked in order; a 12-extension board
// takes 12 positions, an 8-extension board 8, and a 16-extension board lays out as 8 positions, a gap
// of 8 and 8 more. On the model 200 the next board always starts after the 24; on the model 130 the
// next board starts in the gap unless it is itself an 8- or 12-extension board. Positions are returned
// in layout order (both halves of a 16-extension board, the gap left out), kinds indexed by position.
struct PositionLayout {
    std::vector<int> order;
    std::vector<PositionKind> kind; // by position; positions past the last board are None
};
PositionLayout LayoutPositions(const PabxConfig& config);

// The default number of a position: "9" for 0, e + 199 otherwise.
QString PositionText(int position);

// The position list of the extension editor: "---" (no position) first, then on the model 72 every
// slot below the extension count, on the other models every position of the layout in layout order.
// Positions at or beyond the extension count are left out: the exchange has no such slot.
QStringList PositionList(const PabxConfig& config);

// The number list: the 201 numbers of the plan, "9" then 200..399, each through the first-digit
// renumbering.
QStringList NumberList(const PabxConfig& config);

// Whether the line at position e can show the caller's number: the first half of a 16-extension board
// cannot; the first 12 positions of a model 130 (its fixed base board) and every model-72 slot can.
bool PositionSupportsCallerId(const PabxConfig& config, int e);
// Whether position e lies on a 16-extension board.
bool PositionOnSixteenExtensionBoard(const PabxConfig& config, int e);

// The five destinations of a trunk group (day attendant, night attendant, day alternates 0 and 1,
// night alternate), in the order the exchange reads them.
inline constexpr int kTrunkGroupDestinations = 5;
uint8_t TrunkGroupDestination(const PabxConfig& config, int group, int which);
void SetTrunkGroupDestination(PabxConfig& config, int group, int which, int value);
// The number code that a destination rings: the code its text names, 255 for a hunt group, a trunk or
// nothing.
uint8_t TrunkGroupDestinationCode(const PabxConfig& config, int group, int which);

// Gives number code `code` the position named by `positionText` (a default number, plus `offset`).
// An empty text, one beginning with '-', or a position at or beyond the extension count takes the
// number away. Every trunk-group destination that rang the number follows it to the new position (or
// becomes 255 when the number is taken away); the position's previous number loses its position; the
// DDR tables are rewritten so that the number keeps its direct-dial numbers. Fields that hold codes
// follow the number by themselves; other fields that hold positions keep the position. Always true.
bool ChangeExtensionNumber(PabxConfig& config, uint8_t code, int offset, const QString& positionText);
// The same without touching the trunk groups: moves the number and returns its new position (255 when
// it was taken away). The renumbering of many numbers at once repoints the trunk groups itself.
uint8_t MoveExtensionNumber(PabxConfig& config, uint8_t code, int offset, const QString& positionText);

} // namespace rudavi
