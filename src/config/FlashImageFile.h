// FlashImageFile: the exchange's firmware file (".sum") as the boot loader takes it, and the names of
// its exchange models and hardware variants.
//
// The file is the whole 512 KiB flash image. Firmware built for one exchange carries a two-byte
// trailer near its end that says what it was built for:
//
//   offset 524284 (size - 4)  0x5V: high nibble 5, V = the variant code (6..9, 12..14); 0 = no trailer
//   offset 524285 (size - 3)  0xAM: high nibble 0xA, M = the model code (read only with a trailer)
//
// The trailer's model code M and the model index that the boot loader reports differ: the file names
// the models without the "N" suffix 0 and 1 and those with it 4 and 5, the boot loader the other way
// round. FlashModelIndex exchanges 0 with 4 and 1 with 5; 2, 3 and 6 are the same on both sides.
//
// The part of the image the boot loader writes ends before the exchange's own data area at the top of
// the flash; FlashGaugeMaximum gives its size, which only scales the progress gauge (the boot loader
// decides how many blocks it asks for). QtCore only.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace rudavi {

// Bytes in a firmware file: the whole flash, trailer included.
inline constexpr int kFlashFileSize = 524288;
// Offsets of the trailer's two bytes.
inline constexpr int kFlashVariantOffset = kFlashFileSize - 4;
inline constexpr int kFlashModelOffset = kFlashFileSize - 3;
// The high nibbles that mark the trailer's two bytes.
inline constexpr int kFlashVariantMark = 0x5;
inline constexpr int kFlashModelMark = 0xA;
// Model indexes 0..6 name an exchange; the boot loader's identification byte has the same range.
inline constexpr int kFlashLastModel = 6;

// "VRA" .. "VRG" for the variant codes 6, 7, 8, 9, 12, 13, 14; "???" for any other.
QString FlashVariantName(int variant);
// True for a variant code that names a variant.
bool IsFlashVariant(int variant);
// "QM130N", "QM88N", "QM200v6", "QM72/42", "QM130", "QM88", "QM72S" for the model indexes 0..6;
// "???" for any other.
QString FlashModelName(int model);
// The model index of a trailer's model code (0 and 4 exchanged, 1 and 5 exchanged). Codes outside
// 0..15 give -1.
int FlashModelIndex(int modelCode);
// The size of the firmware the boot loader writes, the gauge's maximum: the flash less the
// exchange's data area, which is 32768 bytes on a model 130 (`pabxModel`) unless the file is for a
// QM130N or QM88N (model index 0 or 1), else 24576. `fileModel` is ignored without a trailer.
int FlashGaugeMaximum(int pabxModel, bool noTrailer, int fileModel);

// What can be wrong with a file offered as firmware, found without the exchange.
enum class FlashFileFault {
    NotSumFile, // its name does not end in ".sum" (in any case)
    Unreadable, // it cannot be opened or read
    WrongSize,  // it is not kFlashFileSize bytes long
    BadVariant, // the trailer's variant byte lacks its mark or names no variant
    BadModel,   // the trailer's model byte lacks its mark or names no model
};

// A firmware file as read and checked, every fault found at once. The trailer is looked at only in a
// file of the firmware's size: in another its place is not known.
struct FlashFileCheck {
    std::vector<FlashFileFault> faults;
    QByteArray bytes; // the whole file, when it has the firmware's size
    qint64 size = -1; // -1 when it could not be read
    bool noTrailer = false;
    bool trailerRead = false; // the file has the firmware's size and a trailer
    int variant = 0;          // the trailer's variant code
    int model = 0;            // its model index (FlashModelIndex)
    bool Sound() const { return faults.empty(); }
    bool Has(FlashFileFault fault) const;
};
FlashFileCheck CheckFlashFile(const QString& path);

} // namespace rudavi
