// An arbitrary firmware file and an arbitrary boot loader: the loader checks the file (its size, its
// trailer against the exchange it was built for), then speaks the boot loader's byte protocol with
// whatever the line brings, ticks of its step timer between the bytes. Nothing is read past the file's
// end: every block written is the next whole block of the file (or the last one again after the boot
// loader asked for a repeat), each pair of bytes swapped and its check byte right.
//
// Input: one byte of flags (the file's size, the exchange model, the speed chosen), a count n and n bytes
// that end the file (its trailer among them), then the boot loader's bytes.
#include "FuzzSupport.h"
#include "config/FlashImageFile.h"
#include "config/FlashLoader.h"
#include "config/Prompts.h"
#include "settings/LangText.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

using namespace rudavi;
using fuzz::Check;

namespace {

struct Port : FlashLoaderPort {
    bool IsOpen() const override { return open; }
    void Open() override { open = true; }
    void Close() override { open = false; }
    void SetSpeed(int bitsPerSecond) override {
        Check(bitsPerSecond == 19200 || bitsPerSecond == 38400 || bitsPerSecond == 57600 ||
              bitsPerSecond == 115200);
    }
    void ClearBuffers() override {}
    void Write(const QByteArray& bytes) override {
        Check(open);
        if (failWrites) throw std::runtime_error("porta com defeito");
        written.push_back(bytes);
    }
    bool open = false;
    bool failWrites = false;
    std::vector<QByteArray> written;
};

struct Window : FlashLoaderWindow {
    void AddFlashLogLine(int icon, const QString&) override { Check(icon >= kNoIcon && icon <= kErrorIcon); }
    void SetGaugeMaximum(int maximum) override {
        Check(maximum > 0 && maximum <= kFlashFileSize);
        gaugeMaximum = maximum;
    }
    void SetGaugeProgress(int progress) override { Check(progress >= 0); }
    QString ChosenSpeed() const override { return speed; }
    void LockSpeedChoice() override {}
    void SetTimerInterval(int ms) override { Check(ms > 0); }
    void SetTimerEnabled(bool enabled) override { timer = enabled; }
    void WatchAnswer(int ms) override { Check(ms >= 0); }
    void CloseWindow() override { closed = true; }
    QString speed;
    int gaugeMaximum = 0;
    bool timer = false;
    bool closed = false;
};

struct Answers : Prompts {
    void Information(const QString&, const QString&) override {}
    void Warning(const QString&, const QString&) override {}
    void Error(const QString&, const QString&) override {}
    bool Question(const QString&, const QString&) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_firmware"));
    static const LangText texts(ProgramFolder(folder), 0);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const size_t tail = std::min<size_t>(data[1], size - 2);
    const int sizes[] = {
        kFlashFileSize, kFlashFileSize, kFlashFileSize, kFlashFileSize - 1, kFlashFileSize + 1, 0, 4, 3};
    const int fileSize = sizes[flags & 7];
    // The file's pattern is made once: filling half a megabyte byte by byte was most of each input's time.
    // Each input's file is the pattern with its own end, written over a buffer kept for the run and put
    // back after it: under the sanitizer every new half-megabyte buffer costs the kernel fresh pages.
    static QByteArray buffer = [] {
        QByteArray bytes(kFlashFileSize + 1, '\0');
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + 5);
        return bytes;
    }();
    const qsizetype take = std::min<qsizetype>(qsizetype(tail), fileSize);
    const qsizetype endAt = fileSize - take;
    const QByteArray patternEnd(buffer.constData() + endAt, take);
    std::memcpy(buffer.data() + endAt, data + 2, size_t(take));
    struct PutBack {
        ~PutBack() { std::memcpy(buffer.data() + at, bytes.constData(), size_t(bytes.size())); }
        qsizetype at;
        const QByteArray& bytes;
    } putBack{endAt, patternEnd};
    const QByteArray file = QByteArray::fromRawData(buffer.constData(), fileSize);
    const QString path = QDir(folder).filePath(QStringLiteral("firmware.sum"));
    {
        QFile out(path);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(out.write(file) == file.size());
    }

    Port port;
    Window window;
    const char* speeds[] = {"19200", "38400", "57600", "115200"};
    window.speed = QString::fromLatin1(speeds[(flags >> 5) & 3]);
    Answers prompts;
    const int models[] = {130, 72, 200, 130};
    FlashLoader loader(port, window, prompts, texts, models[(flags >> 3) & 3]);
    loader.FormShow();
    loader.StartLoad([&] { return path; });

    // The boot loader's bytes, one at a time, with a tick of the timer after each while it runs.
    int sent = 0;
    for (size_t at = 2 + tail; at < size && !window.closed; ++at) {
        const size_t writes = port.written.size();
        port.failWrites = data[at] == 0x5A && (flags & 0x80);
        const char byte = char(data[at]);
        loader.OnFlashBootByte(QByteArrayView(&byte, 1));
        if (window.timer) loader.Timer1Timer();
        Check(loader.Position() >= 0 && loader.Position() <= file.size());
        Check(loader.DataLength() >= 0 && loader.DataLength() <= file.size());
        // The blocks written, and the repeat marks that take the position back over the last one, say
        // where the loader is.
        for (size_t w = writes; w < port.written.size(); ++w) {
            const QByteArray& bytes = port.written[w];
            if (bytes.size() == 1 && uint8_t(bytes[0]) == FlashLoader::kRepeatStart) {
                sent = std::max(0, sent - FlashLoader::kBlockBytes);
            } else if (bytes.size() == FlashLoader::kBlockFrameBytes &&
                       uint8_t(bytes[0]) == FlashLoader::kBlockStart) {
                Check(sent + FlashLoader::kBlockBytes <= file.size());
                Check(bytes ==
                      FlashLoader::BlockFrame(QByteArrayView(file).sliced(sent, FlashLoader::kBlockBytes)));
                sent += FlashLoader::kBlockBytes;
            }
        }
        Check(sent == loader.Position());
    }
    loader.FormClose();
    Check(!port.open || !loader.Cancelled());
    return 0;
}
