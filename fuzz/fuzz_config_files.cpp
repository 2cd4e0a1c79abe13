// Arbitrary configuration files of every layout the program opens or imports - the current ".e2p", the
// 5968-byte ".e2p" of the previous program, the ".cfg" of the first programs (model 72 and the others)
// and the unmarked model-72 image - through the files' reading, the converter between the layouts and the
// configuration report of the image that was loaded. Whatever loads saves and loads back as the same
// image, without a question; a file that is refused changes nothing.
//
// Input: one byte choosing the layout (bits 0-2), the model (bits 3-4), the answer to the conversion
// question (bit 5), whether the file keeps the input's own length instead of its layout's (bit 6), and
// the report (bits 0-2 of the second byte); then the file's bytes.
#include "FuzzSupport.h"
#include "config/CfgImageConverter.h"
#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "report/ReportContext.h"
#include "report/ReportSections.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;

namespace {

class Answers : public Prompts {
public:
    void Information(const QString&, const QString&) override { ++boxes; }
    void Warning(const QString&, const QString&) override { ++boxes; }
    void Error(const QString&, const QString&) override { ++boxes; }
    bool Question(const QString&, const QString&) override {
        ++questions;
        return yes;
    }
    bool yes = false;
    int boxes = 0;
    int questions = 0;
};

enum class Layout { Current, V8, LegacyCfg72, LegacyCfg, Legacy5968 };

struct LayoutFile {
    Layout layout;
    const char* name;
    int size;
};

constexpr LayoutFile kLayouts[] = {
    {Layout::Current, "pabx.e2p", layout::kImageSize},
    {Layout::V8, "v8.e2p", legacy::kV8ImageSize},
    {Layout::LegacyCfg72, "old72.cfg", legacy::kCfgFileSizeModel72},
    {Layout::LegacyCfg, "old.cfg", legacy::kCfgFileSize},
    {Layout::Legacy5968, "m72.e2p", legacy::kV8ImageSize},
};

// A blank image of the model, as the program holds before it opens a file.
PabxConfig Blank(int model) {
    PabxConfig config;
    Check(config.SetModelLimits(model));
    Check(config.SetImageBytes(QByteArray(layout::kImageSize, '\xFF')));
    config.RebuildCodeIndex();
    config.SetConversionQuestion(QStringLiteral("Converter?"));
    return config;
}

ConfigFiles Files(PabxConfig& config, Prompts& prompts) {
    return ConfigFiles(config, prompts, [](int number, const char*) { return QString::number(number); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_config_files"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const LayoutFile& kind = kLayouts[(flags & 7) % std::size(kLayouts)];
    const int models[] = {72, 130, 200, 72};
    const int model = models[(flags >> 3) & 3];
    const auto report = static_cast<ReportKind>(1 + (data[1] & 7) % 7);
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    if (!(flags & 0x40)) bytes.resize(kind.size, '\0');

    const QDir dir(folder);
    const QString path = dir.filePath(QString::fromLatin1(kind.name));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(file.write(bytes) == bytes.size());
    }

    PabxConfig config = Blank(model);
    const QByteArray before = config.ImageBytes();
    Answers prompts;
    prompts.yes = flags & 0x20;
    ImportResult result = ImportResult::Missing;
    switch (kind.layout) {
    case Layout::Current:
        result = Files(config, prompts).LoadCfgFile(path, QStringLiteral("inválido"));
        break;
    case Layout::V8:
        result = Files(config, prompts).ImportConfigFileV8(path);
        break;
    case Layout::LegacyCfg72:
    case Layout::LegacyCfg:
        result = Files(config, prompts).ImportLegacyCfgFile(path);
        break;
    case Layout::Legacy5968:
        result = Files(config, prompts).ImportLegacyImage5968(path);
        break;
    }
    Check(config.ImageBytes().size() == layout::kImageSize);
    if (result != ImportResult::Taken && result != ImportResult::Converted) {
        Check(config.ImageBytes() == before);
        return 0;
    }
    Check(prompts.boxes == 0);

    // The report of what was loaded, as the report window writes it.
    const ReportContext window(config, [](int number, LangSection) { return QString::number(number); });
    const QByteArray text = BuildReportText(window, report);
    Check(!text.isEmpty() && text.endsWith("\r\n"));

    // Saved and loaded back: the same image, taken as it is.
    const QString saved = dir.filePath(QStringLiteral("saved.e2p"));
    Check(Files(config, prompts).SaveCfgFile(saved));
    PabxConfig again = Blank(model);
    Answers none;
    Check(Files(again, none).LoadCfgFile(saved, QStringLiteral("inválido")) == ImportResult::Taken);
    Check(none.questions == 0 && none.boxes == 0);
    Check(again.ImageBytes() == config.ImageBytes());
    return 0;
}
