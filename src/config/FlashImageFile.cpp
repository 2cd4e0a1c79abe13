/*
 * Checks a file offered as firmware and names the exchange models and hardware variants it can be
 * built for. CheckFlashFile collects every fault it finds instead of stopping at the first, except
 * where a fault makes the later checks impossible. Only a file of exactly kFlashFileSize bytes is
 * read whole. Only such a file, when it has a trailer, has its variant and model checked, using
 * IsFlashVariant and FlashModelIndex. FlashGaugeMaximum sizes the progress gauge from the
 * configured model and the file's trailer.
 */
#include "config/FlashImageFile.h"

#include "config/PabxConfig.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace rudavi {

namespace {

constexpr const char* kUnknownName = "???";

// Indexed by model index, and sized kFlashLastModel + 1 so that FlashModelName's range check
// matches it exactly.
constexpr std::array<const char*, kFlashLastModel + 1> kModelNames{
    "QM130N", "QM88N", "QM200v6", "QM72/42", "QM130", "QM88", "QM72S",
};

// The exchange's data area at the top of the flash, kept out of the write.
constexpr int kLargeReserve = 32768;
constexpr int kSmallReserve = 24576;

} // namespace

bool IsFlashVariant(int variant) {
    switch (variant) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
        return true;
    default:
        return false;
    }
}

QString FlashVariantName(int variant) {
    if (!IsFlashVariant(variant)) return QString::fromLatin1(kUnknownName);
    // The variants are lettered in code order, skipping the unused codes 10 and 11.
    const int letter = variant <= 9 ? variant - 6 : variant - 8;
    // Example: variant 12 gives letter 4, "VRE"; variant 9 gives letter 3, "VRD".
    return QStringLiteral("VR") + QChar(u'A' + letter);
}

QString FlashModelName(int model) {
    if (model < 0 || model > kFlashLastModel) return QString::fromLatin1(kUnknownName);
    return QString::fromLatin1(kModelNames[static_cast<size_t>(model)]);
}

int FlashModelIndex(int modelCode) {
    switch (modelCode) {
    case 0:
        return 4;
    case 4:
        return 0;
    case 1:
        return 5;
    case 5:
        return 1;
    default:
        // Codes 7..15 pass through unchanged, above kFlashLastModel, so CheckFlashFile reports
        // them as BadModel.
        return modelCode >= 0 && modelCode <= 15 ? modelCode : -1;
    }
}

int FlashGaugeMaximum(int pabxModel, bool noTrailer, int fileModel) {
    const bool nModel = !noTrailer && (fileModel == 0 || fileModel == 1);
    const std::optional<ModelLimits> limits = PabxConfig::LimitsOfModel(pabxModel);
    // Example: a 130 with largeFlashReserve set and a file for model index 4 gives 524288 - 32768
    // = 491520; a file for index 0 gives 499712.
    const int reserve = limits && limits->largeFlashReserve && !nModel ? kLargeReserve : kSmallReserve;
    return kFlashFileSize - reserve;
}

bool FlashFileCheck::Has(FlashFileFault fault) const {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

FlashFileCheck CheckFlashFile(const QString& path) {
    FlashFileCheck check;
    if (QFileInfo(path).suffix().toLower() != QLatin1String("sum"))
        check.faults.push_back(FlashFileFault::NotSumFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.faults.push_back(FlashFileFault::Unreadable);
        return check;
    }
    check.size = file.size();
    // A file too short to hold the trailer's place counts as one without it; its size refuses it.
    char mark = 0;
    // Worked out before the size check, so a wrongly sized file still reports whether it has a
    // trailer.
    check.noTrailer = !(file.seek(file.size() - 4) && file.getChar(&mark)) || mark == 0;
    if (check.size != kFlashFileSize) {
        check.faults.push_back(FlashFileFault::WrongSize);
        return check;
    }
    file.seek(0);
    check.bytes = file.readAll();
    // A short read counts as unreadable, and the partial bytes are dropped.
    if (check.bytes.size() != kFlashFileSize) {
        check.bytes.clear();
        check.faults.push_back(FlashFileFault::Unreadable);
        return check;
    }
    if (check.noTrailer) return check;
    check.trailerRead = true;
    const auto variantByte = static_cast<uint8_t>(check.bytes[kFlashVariantOffset]);
    const auto modelByte = static_cast<uint8_t>(check.bytes[kFlashModelOffset]);
    // Example: 0x5C gives variant 12 with mark 5; 0x5A gives 10, which is no variant.
    check.variant = variantByte & 0x0F;
    if ((variantByte >> 4) != kFlashVariantMark || !IsFlashVariant(check.variant))
        check.faults.push_back(FlashFileFault::BadVariant);
    // Example: 0xA0 gives code 0, model index 4 (QM130).
    check.model = FlashModelIndex(modelByte & 0x0F);
    if ((modelByte >> 4) != kFlashModelMark || check.model > kFlashLastModel)
        check.faults.push_back(FlashFileFault::BadModel);
    return check;
}

} // namespace rudavi
