#include "link/SerialPortCatalogue.h"

#include <libintl.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace rudavi {

namespace {

std::once_flag g_defaultBinding;
bool g_boundExplicitly = false;
std::mutex g_bindMutex;

void BindDefaultOnce() {
    std::call_once(g_defaultBinding, [] {
        std::lock_guard lock(g_bindMutex);
        if (!g_boundExplicitly) {
            const QByteArray dir = DefaultSerialPortLocaleDir().toLocal8Bit();
            bindtextdomain(kSerialPortDomain, dir.constData());
        }
        bind_textdomain_codeset(kSerialPortDomain, "UTF-8");
    });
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
        const QByteArray dir = localeDir.toLocal8Bit();
        bindtextdomain(kSerialPortDomain, dir.constData());
    }
    BindDefaultOnce();
}

QString SerialPortTr(const char* msgid) {
    BindDefaultOnce();
    return QString::fromUtf8(dgettext(kSerialPortDomain, msgid));
}

} // namespace rudavi
