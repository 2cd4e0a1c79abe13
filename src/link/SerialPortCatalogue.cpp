#include "link/SerialPortCatalogue.h"

#include <QFile>
#include <QLoggingCategory>

#include <libintl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcCatalogue, "rudavi.serialport.catalogue")

std::once_flag g_defaultBinding;
std::mutex g_bindMutex;
bool g_boundExplicitly = false;
QString g_localeDir;
// The language the program chose, and its catalogue (null: no language chosen, gettext decides).
QString g_language;
std::shared_ptr<const MoCatalogue> g_chosen;

void BindDefaultOnce() {
    std::call_once(g_defaultBinding, [] {
        std::lock_guard lock(g_bindMutex);
        if (!g_boundExplicitly) {
            g_localeDir = DefaultSerialPortLocaleDir();
            const QByteArray dir = g_localeDir.toLocal8Bit();
            bindtextdomain(kSerialPortDomain, dir.constData());
        }
        bind_textdomain_codeset(kSerialPortDomain, "UTF-8");
    });
}

// The catalogue of `locale` in `localeDir`, tried as gettext would: "pt_BR.UTF-8@x" as pt_BR, then
// pt. An empty catalogue when there is none.
MoCatalogue ReadCatalogue(const QString& localeDir, const QString& locale) {
    QString name = locale.section(u'@', 0, 0).section(u'.', 0, 0);
    QStringList candidates;
    if (!name.isEmpty()) candidates << name;
    if (name.contains(u'_')) candidates << name.section(u'_', 0, 0);
    for (const QString& candidate : candidates) {
        QFile file(localeDir + u'/' + candidate + QStringLiteral("/LC_MESSAGES/") +
                   QString::fromLatin1(kSerialPortDomain) + QStringLiteral(".mo"));
        if (!file.exists()) continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcCatalogue) << "cannot read" << file.fileName() << ":" << file.errorString();
            continue;
        }
        // A catalogue of a few kilobytes; anything far larger is not ours. No more is asked for than the
        // file holds: a buffer of the largest size would be allocated (and given back) at every start.
        if (std::optional<MoCatalogue> catalogue =
                ParseMoCatalogue(file.read(std::min<qint64>(file.size(), 1 << 20))))
            return std::move(*catalogue);
        qCWarning(lcCatalogue) << file.fileName() << "is not a compiled message catalogue";
    }
    return {};
}

uint32_t ReadWord(const QByteArray& bytes, qsizetype at, bool swapped) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    if (swapped) return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

} // namespace

QString DefaultSerialPortLocaleDir() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return QStringLiteral("locale");
    return QString::fromStdString((program.parent_path() / "locale").string());
}

void BindSerialPortCatalogue(const QString& localeDir) {
    {
        std::lock_guard lock(g_bindMutex);
        g_boundExplicitly = true;
        g_localeDir = localeDir;
        const QByteArray dir = localeDir.toLocal8Bit();
        bindtextdomain(kSerialPortDomain, dir.constData());
        if (g_chosen) g_chosen = std::make_shared<const MoCatalogue>(ReadCatalogue(g_localeDir, g_language));
    }
    BindDefaultOnce();
}

bool SelectSerialPortLanguage(const QString& locale) {
    BindDefaultOnce();
    std::lock_guard lock(g_bindMutex);
    g_language = locale;
    g_chosen = std::make_shared<const MoCatalogue>(ReadCatalogue(g_localeDir, locale));
    return !g_chosen->empty();
}

void FollowSystemSerialPortLanguage() {
    std::lock_guard lock(g_bindMutex);
    g_language.clear();
    g_chosen.reset();
}

QString SerialPortTr(const char* msgid) {
    BindDefaultOnce();
    std::shared_ptr<const MoCatalogue> chosen;
    {
        std::lock_guard lock(g_bindMutex);
        chosen = g_chosen;
    }
    if (!chosen) return QString::fromUtf8(dgettext(kSerialPortDomain, msgid));
    const auto it = chosen->find(msgid);
    return QString::fromUtf8(it == chosen->end() ? msgid : it->second.c_str());
}

std::optional<MoCatalogue> ParseMoCatalogue(const QByteArray& bytes) {
    // Header: magic, revision, string count, offset of the English table, offset of the translated
    // table (then the hash table, which a map does not need). The magic says the byte order.
    constexpr qsizetype kHeaderSize = 20;
    constexpr uint32_t kMagic = 0x950412de;
    if (bytes.size() < kHeaderSize) return std::nullopt;
    bool swapped = false;
    if (ReadWord(bytes, 0, false) != kMagic) {
        if (ReadWord(bytes, 0, true) != kMagic) return std::nullopt;
        swapped = true;
    }
    if ((ReadWord(bytes, 4, swapped) >> 16) > 1) return std::nullopt; // a format we do not know
    const uint64_t count = ReadWord(bytes, 8, swapped);
    const uint64_t originals = ReadWord(bytes, 12, swapped);
    const uint64_t translations = ReadWord(bytes, 16, swapped);
    const auto size = static_cast<uint64_t>(bytes.size());
    if (originals + count * 8 > size || translations + count * 8 > size) return std::nullopt;

    // A string is its length and offset; the byte after it must be inside the file (its NUL).
    auto string = [&](uint64_t entry) -> std::optional<std::string> {
        const uint64_t length = ReadWord(bytes, static_cast<qsizetype>(entry), swapped);
        const uint64_t offset = ReadWord(bytes, static_cast<qsizetype>(entry + 4), swapped);
        if (offset + length >= size) return std::nullopt;
        std::string text(bytes.constData() + offset, static_cast<size_t>(length));
        // A plural entry holds its forms one after the other; the first is the one we use.
        text.resize(std::strlen(text.c_str()));
        return text;
    };
    MoCatalogue catalogue;
    for (uint64_t i = 0; i < count; ++i) {
        const std::optional<std::string> original = string(originals + i * 8);
        const std::optional<std::string> translation = string(translations + i * 8);
        if (!original || !translation) return std::nullopt;
        // The empty English text carries the catalogue's header, not a translation.
        if (original->empty() || translation->empty()) continue;
        catalogue.emplace(*original, *translation);
    }
    return catalogue;
}

} // namespace rudavi
