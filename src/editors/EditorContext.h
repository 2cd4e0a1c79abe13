// EditorContext: what the configuration editors need of the main window, handed to each editor in
// place of global windows. The main window implements it; the editors' tests implement it with a
// recording fake. The editors reach the link, the console and the shell only through it.
//
// The editors change only the configuration image in memory and send nothing: a file gets the image
// through the save command, the exchange through the configuration write. User-interface thread.
#pragma once

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "settings/LangSection.h"

#include <QString>

#include <array>
#include <cstdint>

class QDialog;

namespace rudavi {

// A read-only view of the link object; all zeros (and board types 255) while there is no link.
struct EditorLinkView {
    bool present = false;
    uint8_t onLine = 0;
    uint32_t variant = 0; // the exchange's version within its family, 1..5 (31 for the newest)
    // [0] the exchange is bound to a carrier; [1..4] the carrier variants it reported.
    std::array<uint8_t, 5> familyFlags{};
    std::array<uint8_t, 16> boardTypes{255, 255, 255, 255, 255, 255, 255, 255,
                                       255, 255, 255, 255, 255, 255, 255, 255};
};

class EditorContext {
public:
    virtual ~EditorContext() = default;

    // The configuration image and its model limits (Limits(), ExtensionCount(), ...).
    virtual PabxConfig& Config() = 0;
    virtual EditorLinkView Link() const = 0;
    // The text of key `number` of language section `section` (empty when missing).
    virtual QString GetLangText(int number, LangSection section) const = 0;
    virtual Prompts& EditorPrompts() = 0;
    // Shows a dialog modally and returns its result (tests answer it from a script).
    virtual int RunModal(QDialog& dialog) = 0;

    // The console's display states and windows, after a change.
    virtual void SetExtensionDisplayState(int code, uint32_t state) = 0;
    virtual void SetTrunkDisplayState(int trunk, uint32_t state) = 0;
    virtual void RedrawExtension(int code) = 0;
    virtual void RedrawTrunk(int trunk) = 0;
    virtual void SaveAllWindowPositions(bool rebuildBoards) = 0;
    virtual void DrawBoardsPicture() = 0;

    // ---- general options: the station's own extension number, kept in the settings file
    // [CFG] "id" of the settings file, as dialled ("9" when the key is missing).
    virtual QString StationIdSetting() const = 0;
    // Writes [CFG] "id" to the settings file, then into the station settings in force (the number the
    // link-up announces). Throws EIniFileException, changing nothing, when the file cannot be written.
    virtual void StoreStationIdSetting(const QString& id) = 0;
    // The text of the box that reports a file the program could not write, with the system's reason.
    virtual QString FileWriteErrorText(const QString& path, int systemError) const = 0;

    // ---- digital E1 trunks: the machine-wide setting "Argent" (the Argentine R2 variant options),
    // read again at each call; a missing, unreadable or non-boolean value gives false.
    virtual bool ArgentSetting() const = 0;
};

// Remembers which image an editor was opened on. When the image is replaced as a whole while the
// editor is open (a read from the exchange completes, a file is opened), the editor's edits belong to
// an image that is gone: it closes with a notice and writes nothing over the newer image. An editor
// that puts back a snapshot of its own takes the new generation with Retake.
class OpenedImage {
public:
    explicit OpenedImage(const PabxConfig& config) : config_(config), generation_(config.ImageGeneration()) {}
    bool StillCurrent() const { return config_.ImageGeneration() == generation_; }
    void Retake() { generation_ = config_.ImageGeneration(); }

private:
    const PabxConfig& config_;
    uint64_t generation_;
};

// The image as it was when a dialog opened. Some dialogs write the image at once: the boards dialog
// before it opens the E1 settings, the E1 settings' direct-dial table and base settings, the carrier
// routing's region and cellular dialogs. The boards dialog, the E1 settings and the carrier routing
// put the image back on Cancel as they found it, so that cancelling leaves no half of an edit behind. An
// image replaced as a whole meanwhile (a read from the exchange, a file opened) is newer than the copy and is
// left as it is. Putting back is no replacement: the image's generation stays, and every dialog still open on
// it stays valid.
class ImageSnapshot {
public:
    explicit ImageSnapshot(PabxConfig& config)
        : config_(config), image_(config.Image()), generation_(config.ImageGeneration()) {}
    // Takes the image as it now stands (the dialog's own apply made it the one to come back to).
    void Retake() {
        image_ = config_.Image();
        generation_ = config_.ImageGeneration();
    }
    void Restore() {
        if (config_.ImageGeneration() != generation_ || config_.Image() == image_) return;
        config_.Image() = image_;
        config_.RebuildCodeIndex();
    }

private:
    PabxConfig& config_;
    layout::Image image_;
    uint64_t generation_;
};

} // namespace rudavi
