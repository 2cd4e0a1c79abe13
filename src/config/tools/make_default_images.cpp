// Writes the shipped default configuration images "default.e2p" and "defarg.e2p" into the folder given
// on the command line (the build points it at bin/data/ini). The images themselves are DefaultImage.
#include "config/DefaultImage.h"
#include "settings/AtomicFileWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    using rudavi::DefaultImage;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_images <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_default_images: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const auto variant : {DefaultImage::Variant::Standard, DefaultImage::Variant::Argentine}) {
        const rudavi::layout::Image image = DefaultImage::Build(variant);
        const QString path = folder.filePath(QFileInfo(DefaultImage::FileName(variant)).fileName());
        QString error;
        if (!rudavi::AtomicFileWriter::WriteWhole(
                path, QByteArray(reinterpret_cast<const char*>(image.data()), rudavi::layout::kImageSize),
                &error, rudavi::AtomicFileWriter::kOrdinaryFileMode)) {
            std::fprintf(stderr, "make_default_images: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
