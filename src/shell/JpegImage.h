// Decoding of the JPEG pictures the program shows (the splash picture), through libjpeg's own
// interface. Any decoding error is caught (libjpeg reports it through a long jump) and gives a null
// image with the reason; a picture larger than kMaxJpegSide in either direction is refused rather than
// allocated. QtGui only (QImage).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace rudavi {

constexpr int kMaxJpegSide = 4096;

// The picture as 24-bit RGB, or a null image with *error set.
QImage DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);
// The same for a file; a file that cannot be read gives a null image with the reason.
QImage LoadJpegFile(const QString& fileName, QString* error = nullptr);

} // namespace rudavi
