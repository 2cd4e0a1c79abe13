#include "shell/StandardIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <optional>
#include <vector>

namespace rudavi {

namespace {

// The pictures Fusion draws its standard icons from, for those the program shows, smallest first.
struct PictureFile {
    int side;
    const char* name; // in Qt's resources, ":/qt-project.org/styles/commonstyle/images/<name>.png"
};
struct StandardPictureFiles {
    QStyle::StandardPixmap picture;
    std::array<PictureFile, 3> files; // trailing entries with side 0 are unused
};
constexpr std::array<StandardPictureFiles, 10> kPictureFiles{{
    {QStyle::SP_FileIcon, {{{16, "file-16"}, {32, "file-32"}, {128, "file-128"}}}},
    {QStyle::SP_DialogOpenButton,
     {{{16, "standardbutton-open-16"}, {32, "standardbutton-open-32"}, {128, "standardbutton-open-128"}}}},
    {QStyle::SP_DialogCloseButton,
     {{{16, "standardbutton-close-16"}, {32, "standardbutton-close-32"}, {128, "standardbutton-close-128"}}}},
    {QStyle::SP_DialogSaveButton,
     {{{16, "standardbutton-save-16"}, {32, "standardbutton-save-32"}, {128, "standardbutton-save-128"}}}},
    {QStyle::SP_MediaPlay, {{{16, "media-play-16"}, {32, "media-play-32"}, {0, nullptr}}}},
    {QStyle::SP_BrowserReload, {{{24, "refresh-24"}, {32, "refresh-32"}, {0, nullptr}}}},
    {QStyle::SP_FileDialogDetailedView,
     {{{16, "viewdetailed-16"}, {32, "viewdetailed-32"}, {128, "viewdetailed-128"}}}},
    {QStyle::SP_ComputerIcon, {{{16, "computer-16"}, {0, nullptr}, {0, nullptr}}}},
    {QStyle::SP_FileDialogContentsView,
     {{{16, "filecontents-16"}, {32, "filecontents-32"}, {128, "filecontents-128"}}}},
    {QStyle::SP_DesktopIcon, {{{16, "desktop-16"}, {0, nullptr}, {0, nullptr}}}},
}};

QString ResourcePath(const char* name) {
    return QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + QLatin1String(name) +
           QStringLiteral(".png");
}

struct SizedFile {
    QSize size;
    QString path;
};

// The files of `picture` when the style makes its icon from them: Fusion, and no icon theme of the
// desktop (which the style would ask first). Empty otherwise.
std::vector<SizedFile> FilesOf(const QStyle& style, QStyle::StandardPixmap picture) {
    if (QLatin1String(style.metaObject()->className()) != QLatin1String("QFusionStyle")) return {};
    if (QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty()) return {};
    std::vector<SizedFile> files;
    for (const StandardPictureFiles& entry : kPictureFiles) {
        if (entry.picture != picture) continue;
        for (const PictureFile& file : entry.files) {
            if (file.side == 0) continue;
            const QString path = ResourcePath(file.name);
            // A Qt whose resources lack one of them makes its icons some other way.
            if (!QFile::exists(path)) return {};
            files.push_back({QSize(file.side, file.side), path});
        }
    }
    return files;
}

// The icon of the style's files, each file read the first time a size that it serves is asked for.
// Every question goes to the icon of that file alone, which scales and greys it as the style's icon
// of all the files would.
class StandardIconEngine final : public QIconEngine {
public:
    explicit StandardIconEngine(std::vector<SizedFile> files)
        : files_(std::move(files)), read_(files_.size()) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        FileIcon(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return FileIcon(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return FileIcon(size).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return FileIcon(size).pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const SizedFile& file : files_) sizes << file.size;
        return sizes;
    }
    bool isNull() override { return files_.empty(); }
    QString key() const override { return QStringLiteral("StandardIconWhenShown"); }
    QIconEngine* clone() const override {
        auto* copy = new StandardIconEngine(files_);
        copy->read_ = read_;
        return copy;
    }

private:
    // The file the icon of all the files would take for `size`: the smallest picture at least as
    // large, else the largest.
    size_t FileFor(const QSize& size) const {
        const qint64 wanted = qint64(size.width()) * size.height();
        size_t chosen = files_.size() - 1;
        for (size_t i = files_.size(); i-- > 0;) {
            const qint64 area = qint64(files_[i].size.width()) * files_[i].size.height();
            if (area >= wanted) chosen = i;
        }
        return chosen;
    }

    QIcon& FileIcon(const QSize& size) {
        std::optional<QIcon>& icon = read_[FileFor(size)];
        if (!icon) {
            // The name says the format: Qt's PNG reader, without asking every image plugin first.
            QImageReader reader(files_[FileFor(size)].path, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            icon.emplace();
            if (!image.isNull()) icon->addPixmap(QPixmap::fromImage(image));
        }
        return *icon;
    }

    std::vector<SizedFile> files_;
    std::vector<std::optional<QIcon>> read_;
};

} // namespace

bool ReadsStandardIconFiles(const QStyle& style, QStyle::StandardPixmap picture) {
    return !FilesOf(style, picture).empty();
}

QIcon StandardIconWhenShown(const QStyle& style, QStyle::StandardPixmap picture) {
    std::vector<SizedFile> files = FilesOf(style, picture);
    if (files.empty()) return style.standardIcon(picture);
    return QIcon(new StandardIconEngine(std::move(files)));
}

} // namespace rudavi
