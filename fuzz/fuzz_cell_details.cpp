// Arbitrary command-30 replies through the cell detail popup's decoder. The first byte chooses the
// model and the cell (an extension or a trunk), the second the station's own address, the third the
// state of the cell's trunk and extension; the rest is the reply, usually led by the cell's own byte.
// The text must start with the header, keep its line break where the header ends, and end with the
// full stop; a reply about another cell is ignored. Anything else that goes wrong (reading past the
// reply, undefined behaviour, a crash) is a finding.
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "console/CellDetailText.h"
#include "link/StateTables.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;

namespace {

void Check(bool condition) {
    if (!condition) abort();
}

PabxConfig& ConfigOfModel(int model) {
    static PabxConfig configs[3];
    static bool made = false;
    if (!made) {
        const layout::Image image = DefaultImage::Build(DefaultImage::Variant::Standard);
        const int models[] = {72, 130, 200};
        for (int i = 0; i < 3; ++i) {
            configs[i].SetModelLimits(models[i]);
            configs[i].SetImageBytes(
                QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
            configs[i].RebuildCodeIndex();
        }
        made = true;
    }
    return configs[model % 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const PabxConfig& config = ConfigOfModel(data[0] >> 6);
    const int cells = config.ExtensionCount() + config.TrunkCount();
    const uint8_t slot = uint8_t((data[0] & 0x3F) * cells / 64);
    StateTables tables;
    tables.TrunkStateTable.fill(data[2] & 0x1F);
    for (ExtensionState& entry : tables.ExtensionStateTable)
        entry = {uint32_t(data[2] & 0x0F), uint16_t(data[2])};

    CellDetailSources sources{
        config, tables, data[1], [](int n) { return QStringLiteral("K%1\u00B6").arg(n); },
        [](const QString& number) { return number.isEmpty() ? QString() : QStringLiteral("n"); }};
    const CellDetailRequest request =
        MakeCellDetailRequest(sources, slot, [](const QString&) { return QStringLiteral("name \u00B6"); });
    Check(request.header.endsWith(QStringLiteral("\r\n")));

    QByteArray reply(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    // Mostly about the cell asked for, so that the items are decoded.
    if (!reply.isEmpty() && (uint8_t(reply[0]) & 1) == 0) reply[0] = char(slot);
    const std::optional<CellDetailReply> result = DecodeCellDetails(sources, request, reply);
    if (reply.isEmpty() || uint8_t(reply[0]) != slot) {
        Check(!result.has_value());
        return 0;
    }
    Check(result.has_value());
    const QString& text = result->text;
    Check(text.endsWith(QLatin1Char('.')));
    Check(result->headerLength >= request.header.size() - 2);
    Check(result->headerLength + 2 < text.size() + 1);
    Check(text.mid(result->headerLength, 2) == QStringLiteral("\r\n"));
    // The header's own text comes first; an external number can only have joined its end.
    Check(text.startsWith(request.header.left(request.header.size() - 2)));
    // The same reply gives the same text.
    Check(DecodeCellDetails(sources, request, reply)->text == text);
    return 0;
}
