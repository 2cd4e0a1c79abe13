// The steps of the link-up on the link's control against the fake exchange over a pseudo-terminal, for
// the control's own tests and for the main window's: the exchange's image, the image read from the
// 200 ms tick up to the wait window, and the exchange's identification that closes it.
#pragma once

#include "config/DefaultImage.h"
#include "link/PabxLink.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/Wait.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace rudavi::test {

// The default image the program starts with.
inline QByteArray StandardImage() {
    const layout::Image built = DefaultImage::Build(DefaultImage::Variant::Standard);
    return QByteArray(reinterpret_cast<const char*>(built.data()), static_cast<qsizetype>(built.size()));
}

// The exchange's own image at the link-up: the default one with a byte of its own, so that taking it
// over shows.
inline QByteArray ExchangeOwnImage() {
    QByteArray image = StandardImage();
    image[7300] = char(0x5C);
    return image;
}

// The link-up runs through the event loop, the port's thread and the pseudo-terminal.
constexpr int kLinkUpLimitMs = 5000;

// From the 200 ms tick of an opened link up to the wait window: the image read (the exchange serving
// `image`) and the commands queued after it, all answered.
inline void ReadImageAtLinkUp(MainWindowLinkControl& control, ExchangeLine& line, const QByteArray& image) {
    ASSERT_NE(control.Link(), nullptr);
    ASSERT_TRUE(control.Timer1.isActive());
    control.Timer1Timer(); // the 200 ms tick
    ASSERT_TRUE(
        WaitUntil([&] { return line.FramesOf(77) > 0 && control.Link()->E2pBlock() == kSignatureBlock; },
                  kLinkUpLimitMs));
    ASSERT_TRUE(line.ServeImage(image, kLinkUpLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return line.FramesOf(56) > 0 && control.Link()->SendQueue().empty(); },
                          kLinkUpLimitMs))
        << line.exchange.Frames().size();
}

// The exchange identifies itself (variant 1 of a model 130) and the wait window closes.
inline void IdentifyAtLinkUp(MainWindowLinkControl& control, ExchangeLine& line) {
    ASSERT_TRUE(line.ExchangeSends(57, Hex("06"), kLinkUpLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return !control.AbreCom()->isVisible(); }, kLinkUpLimitMs));
    QApplication::processEvents();
}

} // namespace rudavi::test
