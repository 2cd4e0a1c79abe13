/*
 * Decodes JPEG bytes or files into RGB888 QImages through libjpeg, turning its fatal errors into a
 * null image with a reason. DecodeJpeg sets up the decompressor and the error manager, DecodeInto
 * decodes under setjmp, and DecodeJpeg then destroys the decompressor on every path.
 */
#include "shell/JpegImage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace rudavi {

namespace {

// libjpeg's error manager would end the process on an error; this one jumps back to the decoder
// with the message kept.
struct JpegErrorManager {
    // This must stay the first member: libjpeg keeps a pointer to it, and JpegErrorExit casts that
    // pointer back to the whole manager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the manager, then jumps back to the setjmp in DecodeInto, which
// reports it.
extern "C" void JpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Drops libjpeg's warning and trace output instead of printing it.
extern "C" void JpegNoOutput(j_common_ptr) {}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Everything that needs cleaning up when libjpeg jumps back is owned outside the jumping frame.
QImage DecodeInto(jpeg_decompress_struct& info, JpegErrorManager& errors, const QByteArray& bytes,
                  QImage& image, QString* error) {
    // A nonzero return means JpegErrorExit jumped here. The image is owned by the caller, so
    // nothing in this frame needs unwinding.
    if (setjmp(errors.jump)) {
        SetError(error,
                 QStringLiteral("invalid JPEG picture: %1").arg(QString::fromLocal8Bit(errors.message)));
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Checked after the header and before any allocation, so a 5000 x 10 picture is refused with
    // no memory spent.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxJpegSide ||
        info.image_height > kMaxJpegSide) {
        SetError(
            error,
            QStringLiteral("JPEG picture of %1 x %2 refused").arg(info.image_width).arg(info.image_height));
        return {};
    }
    // Asking for RGB output lets libjpeg convert the source's colour space; the component check
    // below still refuses any output that is not three components.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        SetError(
            error,
            QStringLiteral("JPEG picture with %1 colour components refused").arg(info.output_components));
        return {};
    }
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB888);
    if (image.isNull()) {
        SetError(error, QStringLiteral("no memory for the JPEG picture"));
        return {};
    }
    // Each scanline is written straight into the QImage row, whose RGB888 byte order matches
    // JCS_RGB.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return image;
}

} // namespace

QImage DecodeJpeg(const QByteArray& bytes, QString* error) {
    if (bytes.isEmpty()) {
        SetError(error, QStringLiteral("empty JPEG picture"));
        return {};
    }
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.output_message = JpegNoOutput;
    QImage image;
    QImage result = DecodeInto(info, errors, bytes, image, error);
    // This runs whether DecodeInto succeeded or failed, because the decompressor lives in this
    // frame.
    jpeg_destroy_decompress(&info);
    return result;
}

QImage LoadJpegFile(const QString& fileName, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
        return {};
    }
    // A splash picture is small; anything beyond a few megabytes is not one.
    if (file.size() > 16 * 1024 * 1024) {
        SetError(error, QStringLiteral("%1 is too large for a picture").arg(fileName));
        return {};
    }
    return DecodeJpeg(file.readAll(), error);
}

} // namespace rudavi
