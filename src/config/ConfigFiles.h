// ConfigFiles: reading, writing and importing the configuration image as files.
//
// The files:
//   - the configuration file (".e2p"): exactly the 7312-byte image; also the working copies
//     "pabx.e2p" and "Server.e2p" and the default images "ini/default.e2p" and "ini/defarg.e2p";
//   - the older ".cfg" file (4688 bytes for the model 72, 5108 for the others) and the older 5968-byte
//     ".e2p", both taken in through CfgImageConverter;
//   - "send.e2p": one block of the image framed for the console network (ImageNetFrame).
// Every file is written whole or not at all (a temporary file in the same folder, then a rename): a
// failed write leaves the previous file as it was and is reported to the caller, never as success.
// A file is taken only when it has exactly the size of its kind and all of it could be read.
//
// The object works on the one PabxConfig of the main window, asks its questions and shows its errors
// through Prompts, and looks its texts up in the language file through a lookup function. File names
// are used as given: callers resolve them against the program folder. Its files reach the disk through
// the FileSteps it is made with (the real calls unless a test gives failing ones). User-interface
// thread.
//
// lang-texts: GMss 22, 53
#pragma once

#include "config/ImageLayout.h"
#include "settings/FileSteps.h"

#include <QByteArray>
#include <QString>
#include <optional>

#include <cstdint>
#include <functional>

namespace rudavi {

class PabxConfig;
class Prompts;

// Looks up text `number` of the language-file section named `section` ("GMss", ...).
using LangLookup = std::function<QString(int number, const char* section)>;

enum class ImportResult {
    Taken,     // an image of the current layout was copied in
    Converted, // an image of the older layout was converted (the question was answered Yes)
    Declined,  // the conversion question was answered No: the image is unchanged
    Missing,   // the file does not exist or has the wrong extension: refused, the image is unchanged
    Refused,   // the file has the wrong size or could not be read: refused, the image is unchanged
};

class ConfigFiles {
public:
    static constexpr int kBlockSize = 200; // image bytes per console-network block
    static constexpr int kBlockCount = 37; // 36 blocks of 200 bytes and a last one of 112
    static constexpr uint8_t kLastBlock = 255;

    // `steps` outlive the object.
    ConfigFiles(PabxConfig& config, Prompts& prompts, LangLookup lang, FileSteps& steps = RealFileSteps());

    // Loads a configuration file. A file that is not exactly 7312 readable bytes shows errorText
    // (caption "Rudavi", error icon) and changes nothing. Otherwise ImportImage.
    ImportResult LoadCfgFile(const QString& fileName, const QString& errorText);

    // LoadCfgFile in two halves, for the console network's receive path, where no box may open: the
    // caller shows the error text or asks the conversion question from the event loop. ReadCfgFile reads
    // the file as LoadCfgFile does and shows nothing (nothing when it is not exactly 7312 readable
    // bytes); NeedsConversion is true for an image ImportImage would ask about; ImportAnsweredImage is
    // ImportImage with that question already answered (`convert` is not looked at for an image of the
    // current layout).
    std::optional<layout::Image> ReadCfgFile(const QString& fileName) const;
    static bool NeedsConversion(const layout::Image& image);
    ImportResult ImportAnsweredImage(const layout::Image& buffer, bool convert);

    // Writes the image as a configuration file. False, with the reason in *error (and the system's
    // error number in *systemError), when it could not be written; the file that was there before is
    // then untouched. Shows no box: the receive path calls it too; a menu command shows the failure
    // itself.
    bool SaveCfgFile(const QString& fileName, QString* error = nullptr, int* systemError = nullptr);

    // True when the image in memory differs from the one last taken in whole (opened from a file,
    // read from the exchange, received from the server, imported, the default image) or saved to a
    // file: the user changed it since, and replacing it would lose those changes. False before any.
    bool ImageChangedSinceTaken() const;

    // Takes a 7312-byte image. With the current-layout marker it is copied whole; otherwise the user is
    // asked the conversion question (caption "Rudavi"): Yes converts the older image (legacy -> 5968
    // -> 7312) and replaces image bytes 0..5967, keeping the DDR tables; No changes nothing. The code
    // index and the DDR map are rebuilt in every case. A buffer of another size is refused.
    ImportResult ImportImage(const layout::Image& buffer);
    ImportResult ImportImage(const QByteArray& buffer);

    // The three imports of older files (menu "Import"). Each refuses a missing file, a wrong
    // extension or a wrong size with GMss 22 (caption "Rudavi", error icon). Except after Missing the
    // caller clears its current file name: the imported image has no file of its own until saved.
    //
    // ".cfg" of the first programs: 4688 bytes (model 72) or 5108 bytes (other models).
    ImportResult ImportLegacyCfgFile(const QString& fileName);
    // 5968-byte ".e2p" of the previous program.
    ImportResult ImportConfigFileV8(const QString& fileName);
    // Unmarked 5968-byte image of the model 72 (hidden command; only while the model is 72).
    ImportResult ImportLegacyImage5968(const QString& fileName);

    // Writes block n (1..37) of the image as one console-network frame into fileName, replacing any
    // file of that name whole; a write that fails leaves that file as it was and says why in *error.
    // A block number outside 1..37 writes nothing and leaves no file.
    bool WriteImageBlockFile(uint8_t station, const QString& fileName, int n, QString* error = nullptr) const;
    // The frame itself: 0x5A, station, 4, n (255 on the last block), L, L image bytes, 0xA5. Empty for
    // a block number outside 1..37.
    static QByteArray BuildImageNetFrame(const layout::Image& image, uint8_t station, int n);

private:
    // Writes bytes to a file whole or not at all (AtomicFileWriter), logging a failure.
    bool WriteWhole(const QString& fileName, const QByteArray& bytes, QString* error,
                    int* systemError = nullptr) const;
    // Reads a file that must exist, be exactly `size` bytes and be read whole.
    bool ReadExactly(const QString& fileName, int size, QByteArray& bytes) const;
    // An older file of exactly `size` bytes; otherwise the error box is shown and `failure` says why.
    std::optional<QByteArray> ReadOlderFile(const QString& fileName, int size, ImportResult& failure) const;
    QString InvalidFileText() const;
    void ShowInvalidFile() const;

    PabxConfig& config_;
    Prompts& prompts_;
    LangLookup lang_;
    FileSteps& steps_;
    // The image as last taken in or saved; empty before any.
    QByteArray takenImage_;
};

} // namespace rudavi
