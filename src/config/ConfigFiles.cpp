#include "config/ConfigFiles.h"

#include "config/CfgImageConverter.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "settings/AtomicFileWriter.h"
#include "settings/ProgramName.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcConfigFiles, "rudavi.config.files")

namespace rudavi {

using namespace layout;

namespace {

constexpr uint8_t kFrameStart = 0x5A;
constexpr uint8_t kFrameEnd = 0xA5;
constexpr uint8_t kNetMessageConfigImage = 4;

layout::Image ToImage(const QByteArray& bytes) {
    layout::Image image{};
    std::memcpy(image.data(), bytes.constData(), std::min<qsizetype>(bytes.size(), kImageSize));
    return image;
}

bool HasSuffix(const QString& fileName, const QString& suffix) {
    return QFileInfo(fileName).suffix().toLower() == suffix;
}

} // namespace

ConfigFiles::ConfigFiles(PabxConfig& config, Prompts& prompts, LangLookup lang, FileSteps& steps)
    : config_(config), prompts_(prompts), lang_(std::move(lang)), steps_(steps) {}

QString ConfigFiles::InvalidFileText() const {
    return lang_ ? lang_(22, "GMss") : QString();
}

void ConfigFiles::ShowInvalidFile() const {
    prompts_.Error(InvalidFileText(), kProgramCaption);
}

std::optional<QByteArray> ConfigFiles::ReadOlderFile(const QString& fileName, int size,
                                                     ImportResult& failure) const {
    if (!QFileInfo::exists(fileName)) {
        ShowInvalidFile();
        failure = ImportResult::Missing;
        return std::nullopt;
    }
    QByteArray file;
    if (!ReadExactly(fileName, size, file)) {
        ShowInvalidFile();
        failure = ImportResult::Refused;
        return std::nullopt;
    }
    return file;
}

bool ConfigFiles::ReadExactly(const QString& fileName, int size, QByteArray& bytes) const {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcConfigFiles) << "cannot read" << fileName << ":" << file.errorString();
        return false;
    }
    if (file.size() != size) {
        qCWarning(lcConfigFiles) << fileName << "holds" << file.size() << "bytes, not" << size;
        return false;
    }
    // One byte more than expected is asked for, so a file that grew since its size was taken, or a
    // short read, is refused rather than taken in part.
    bytes = file.read(size + 1);
    if (bytes.size() != size) {
        qCWarning(lcConfigFiles) << "read" << bytes.size() << "bytes of" << fileName << "instead of" << size;
        return false;
    }
    return true;
}

// --- configuration file ---------------------------------------------------------------------------

ImportResult ConfigFiles::LoadCfgFile(const QString& fileName, const QString& errorText) {
    const std::optional<layout::Image> image = ReadCfgFile(fileName);
    if (!image) {
        prompts_.Error(errorText, kProgramCaption);
        return ImportResult::Refused;
    }
    return ImportImage(*image);
}

std::optional<layout::Image> ConfigFiles::ReadCfgFile(const QString& fileName) const {
    QByteArray bytes;
    if (!ReadExactly(fileName, kImageSize, bytes)) return std::nullopt;
    return ToImage(bytes);
}

bool ConfigFiles::SaveCfgFile(const QString& fileName, QString* error, int* systemError) {
    const QByteArray image = config_.ImageBytes();
    if (!WriteWhole(fileName, image, error, systemError)) return false;
    takenImage_ = image;
    return true;
}

bool ConfigFiles::ImageChangedSinceTaken() const {
    return !takenImage_.isEmpty() && config_.ImageDiffers(takenImage_);
}

bool ConfigFiles::WriteWhole(const QString& fileName, const QByteArray& bytes, QString* error,
                             int* systemError) const {
    QString reason;
    if (AtomicFileWriter::WriteWhole(fileName, bytes, &reason, AtomicFileWriter::kOrdinaryFileMode,
                                     systemError, steps_))
        return true;
    qCWarning(lcConfigFiles).noquote() << reason;
    if (error) *error = reason;
    return false;
}

// --- import ---------------------------------------------------------------------------------------

ImportResult ConfigFiles::ImportImage(const QByteArray& buffer) {
    if (buffer.size() != kImageSize) {
        qCWarning(lcConfigFiles) << "an image of" << buffer.size() << "bytes was not taken";
        return ImportResult::Refused;
    }
    return ImportImage(ToImage(buffer));
}

ImportResult ConfigFiles::ImportImage(const layout::Image& buffer) {
    return ImportAnsweredImage(buffer, NeedsConversion(buffer) &&
                                           prompts_.Question(config_.ConversionQuestion(), kProgramCaption));
}

bool ConfigFiles::NeedsConversion(const layout::Image& image) {
    return image[kLayoutMarker] != kCurrentLayout;
}

ImportResult ConfigFiles::ImportAnsweredImage(const layout::Image& buffer, bool convert) {
    ImportResult result;
    if (!NeedsConversion(buffer)) {
        config_.Image() = buffer;
        result = ImportResult::Taken;
    } else if (convert) {
        // The older image becomes a 5968-byte one and then a full one in a buffer of its own, so that
        // the digital-trunk records land where the current layout keeps them; only bytes 0..5967 are
        // taken, and the DDR tables of the image in memory stay.
        CfgImageConverter converter;
        layout::Image converted{};
        converter.ConvertCfgImageToNew(buffer, converted);
        converter.ConvertCfgImageToLarge(converted, converted);
        std::copy_n(converted.begin(), legacy::kV8ImageSize, config_.Image().begin());
        result = ImportResult::Converted;
    } else {
        result = ImportResult::Declined;
    }
    if (result != ImportResult::Declined) config_.MarkImageReplaced();
    config_.RebuildCodeIndex();
    if (result != ImportResult::Declined) takenImage_ = config_.ImageBytes();
    return result;
}

ImportResult ConfigFiles::ImportLegacyCfgFile(const QString& fileName) {
    if (!HasSuffix(fileName, QStringLiteral("cfg"))) {
        ShowInvalidFile();
        return ImportResult::Missing;
    }
    const bool model72 = IsModel72(config_.Model());
    ImportResult failure{};
    const auto file =
        ReadOlderFile(fileName, model72 ? legacy::kCfgFileSizeModel72 : legacy::kCfgFileSize, failure);
    if (!file) return failure;
    // The model-72 files end before the call-distribution records: those start empty (255).
    layout::Image buffer{};
    const int used = model72 ? legacy::kLegacyUsedModel72 : legacy::kLegacyUsed;
    std::memcpy(buffer.data(), file->constData() + legacy::kCfgHeaderSize, used);
    if (model72) std::fill(buffer.begin() + kDacRecords, buffer.begin() + kAgendaNumbers, uint8_t{0xFF});

    CfgImageConverter converter;
    layout::Image second{};
    converter.ConvertCfgImageExtensions(buffer, second);
    converter.ConvertCfgImageToNew(second, buffer);
    converter.ConvertCfgImageToLarge(buffer, second);
    const ImportResult result = ImportImage(second);
    // Every imported extension starts without a hot line.
    for (int e = 0; e < kExtensionMax; ++e) config_.SetExtensionHotLine(e, 0);
    return result;
}

ImportResult ConfigFiles::ImportConfigFileV8(const QString& fileName) {
    ImportResult failure{};
    const auto file = ReadOlderFile(fileName, legacy::kV8ImageSize, failure);
    if (!file) return failure;
    layout::Image buffer = ToImage(*file);
    CfgImageConverter().ConvertCfgImageToLarge(buffer, buffer);
    return ImportImage(buffer);
}

ImportResult ConfigFiles::ImportLegacyImage5968(const QString& fileName) {
    if (!IsModel72(config_.Model())) return ImportResult::Missing; // the command is offered for the 72 only
    ImportResult failure{};
    const auto file = ReadOlderFile(fileName, legacy::kV8ImageSize, failure);
    if (!file) return failure;
    // Legacy -> 5968 -> 7312: the 5968-byte result still has its digital-trunk records in the older
    // place, so it goes through the last step too before it is taken (the DDR tables come out empty).
    CfgImageConverter converter;
    layout::Image buffer = ToImage(*file);
    converter.ConvertCfgImageExtensions(buffer, buffer);
    converter.ConvertCfgImageToNew(buffer, buffer);
    converter.ConvertCfgImageToLarge(buffer, buffer);
    return ImportImage(buffer);
}

// --- console-network block file -------------------------------------------------------------------

QByteArray ConfigFiles::BuildImageNetFrame(const layout::Image& image, uint8_t station, int n) {
    if (n < 1 || n > kBlockCount) return {};
    const int offset = kBlockSize * (n - 1);
    const int remaining = kImageSize - offset;
    const bool last = remaining <= kBlockSize;
    const int length = last ? remaining : kBlockSize;
    QByteArray frame;
    frame.reserve(6 + length);
    frame.append(static_cast<char>(kFrameStart));
    frame.append(static_cast<char>(station));
    frame.append(static_cast<char>(kNetMessageConfigImage));
    frame.append(static_cast<char>(last ? kLastBlock : n));
    frame.append(static_cast<char>(length));
    frame.append(reinterpret_cast<const char*>(image.data()) + offset, length);
    frame.append(static_cast<char>(kFrameEnd));
    return frame;
}

bool ConfigFiles::WriteImageBlockFile(uint8_t station, const QString& fileName, int n, QString* error) const {
    const QByteArray frame = BuildImageNetFrame(config_.Image(), station, n);
    if (frame.isEmpty()) {
        // A stale frame must never be sent in place of the one asked for: with no block to write, the
        // old file goes.
        if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
            qCWarning(lcConfigFiles) << "cannot remove the old" << fileName;
        const QString reason =
            QStringLiteral("image block %1 does not exist (1..%2)").arg(n).arg(kBlockCount);
        qCWarning(lcConfigFiles).noquote() << reason;
        if (error) *error = reason;
        return false;
    }
    // The new frame replaces the old file in one rename; a write that fails is reported, so the caller
    // sends nothing, and leaves the old file as it was.
    return WriteWhole(fileName, frame, error);
}

} // namespace rudavi
