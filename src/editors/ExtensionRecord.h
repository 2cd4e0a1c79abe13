// ExtensionRecord: the extension page of the extensions-and-groups window as plain logic over the
// image - what the page shows of one extension record, the checks of the page, and the write of the
// options the installer touched into one record or into each record of a multi-selection.
//
// The page holds each option as the field value the record stores (the window maps its buttons to
// these values, several options being stored inverted: DDR wait, hold tone, receives intrusion and
// receives DDR keep 0 for "with"/"yes"). 255 means no extension has the number: no button is checked.
//
// A write never leaves a refused record half written: the checks that can refuse (positions, groups,
// number, voice-mail quota) all run before the first byte is changed. QtCore only.
#pragma once

#include "config/PabxConfig.h"
#include "editors/EditSession.h"
#include "editors/EditorContext.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace rudavi {

// The options of the extension page, each with its touched flag in the page's EditSession.
enum ExtensionOption : int {
    kExtPosition,
    kExtGroup,
    kExtOutGroup,
    kExtCallerId,
    kExtVoiceMail,
    kExtDdrWait,
    kExtHoldTone,
    kExtInternalRing,
    kExtHotLine,
    kExtTiming,
    kExtFlash,
    kExtIntrusion,
    kExtReceivesIntrusion,
    kExtBcc,
    kExtReceivesDdr,
    kExtCategories,
    kExtensionOptionCount
};

// The trunk groups that the category grid covers, and its rows (categories R, SR, SP, P).
inline constexpr int kCategoryColumns = 11;
inline constexpr int kCategoryRows = 4;

struct ExtensionPage {
    QString position = QStringLiteral("---"); // default number of the slot's position
    QString group;                            // hunt group text
    QString outGroup;                         // outgoing group text
    uint8_t callerId = 255;                   // 1 with, 0 without
    uint8_t voiceMail = 255;                  // 1 with, 0 without
    uint8_t ddrWait = 255;                    // 0 with, 1 without
    uint8_t holdTone = 255;                   // 0 with, 1 without
    uint8_t internalRing = 255;               // 0 one short ring, 1 two short rings
    uint8_t hotLine = 255;                    // 0 none, 1 instant, 2 external number, 3 timed
    uint8_t timing = 255;                     // 1 yes, 0 no
    uint8_t flash = 255;                      // 0 short, 1 long
    uint8_t intrusion = 255;                  // 0 none, 2 without beep, 3 with beep
    uint8_t receivesIntrusion = 255;          // 0 yes, 1 no
    uint8_t bcc = 255;                        // 1 with, 0 without
    uint8_t receivesDdr = 255;                // 0 yes, 1 no
    // The category grid of the shown period.
    bool night = false;
    bool gridOff = false;
    std::array<int, kCategoryColumns> category{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // -1 none
    std::array<bool, kCategoryColumns> columnTouched{};
};

// The page of slot e (255 or beyond the slots: the empty page of a number without extension; its
// groups show the highest group number).
ExtensionPage ReadExtensionPage(const PabxConfig& config, uint8_t slot, bool night = false);
// Re-reads only the category grid, for the other period.
void ReadCategoryGrid(const PabxConfig& config, uint8_t slot, bool night, ExtensionPage& page);
// A click in the grid: category c becomes the only checked one of column g, which is marked touched.
void SetTrunkGroupCategory(ExtensionPage& page, EditSession& session, int g, int c);

// The page as the range mode starts it: nothing checked, no texts, the day grid.
ExtensionPage BlankExtensionPage();

// How many extensions may have voice mail: the mailbox layout's entry of the row of the model and of
// the exchange's version (model 200 version 4, other 200s, model 130 version 2, other 130s); 0 on
// other models. Without a link the rows of the other versions apply.
int VoiceMailQuota(const PabxConfig& config, const EditorLinkView& link);
// The extension slots whose voice-mail bit is set.
int VoiceMailHolders(const PabxConfig& config);

// A refusal: the text key of section "PrgCfgRg" (0 = accepted) and the option whose control takes
// the focus (-1: the number selector).
struct ExtensionRefusal {
    int key = 0;
    int focus = -1;
    explicit operator bool() const { return key != 0; }
};
inline constexpr int kMessagePosition = 62;
inline constexpr int kMessageGroup = 63;
inline constexpr int kMessageNumber = 64;
inline constexpr int kMessageVoiceMailQuota = 68;
inline constexpr int kMessageCaption = 59;

// The checks of the page before anything is written: the position (9 or 200..366 and a slot of the
// exchange; not in range mode), the groups, and the number shown in the selector (not in range mode).
ExtensionRefusal ValidateExtensionPage(const PabxConfig& config, const ExtensionPage& page,
                                       const EditSession& session, const QString& numberText);

enum class ExtensionSave { Written, NoExtension, QuotaReached };
// Writes the touched options of the page into the record of number code `code`. In single mode a
// touched position first moves the number there; the voice-mail quota is tested before that move,
// so a refusal writes nothing at all. In range mode the position is never written.
ExtensionSave SaveExtension(PabxConfig& config, const EditorLinkView& link, uint8_t code,
                            const ExtensionPage& page, const EditSession& session);

// Ok/Aplica of the page: checks, then writes each target of the session (the selected codes in range
// mode, else the code shown in the selector). A refusal shows its box (caption 59) and stops; records
// written before it keep their writes. While on line each written code's console state becomes idle
// and its cells are redrawn. Returns the refusal (key 0 when everything was written).
ExtensionRefusal ApplyExtensionPage(EditorContext& context, const ExtensionPage& page,
                                    const EditSession& session, const QString& numberText);

} // namespace rudavi
