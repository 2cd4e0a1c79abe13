// An image a console uploads to the main window's console network, through the main window's own
// configuration files and boxes. Its load runs inside the console's read: a box opened there would run
// a nested event loop while the read is still being taken, so the conversion question of an image of the
// older layout opens from the event loop afterwards, and the upload finishes on the answer.
#include "MainWindowFixture.h"

#include "config/ImageLayout.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"

#include <QCoreApplication>

using namespace rudavi;
using namespace rudavi::test;

namespace {

constexpr uint8_t kConsole = 7;
using Kind = ScriptedPrompts::Kind;

QByteArray Bytes(const layout::Image& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), layout::kImageSize);
}

class MainWindowUploadTest : public MainWindowFixture {
protected:
    // The console's upload, whole, in one read; the go-aheads of its blocks are taken away.
    void Upload(const QByteArray& image) {
        net_ = &form_->NetworkPart().Service();
        net_->AddConnection(owner_);
        ASSERT_TRUE(net_->StartUpload(owner_, kConsole));
        net_->ServerRead(owner_, UploadStream(kConsole, image));
        const QByteArray sent = owner_.TakeSent();
        ASSERT_GE(sent.size(), 36 * 15) << "a go-ahead for each block but the last";
        owner_.sent = sent.mid(36 * 15);
    }

    // An image of the older layout uploaded, and the conversion question answered.
    void UploadOlderImage(bool yes) {
        SetUpStation();
        TMainForm& form = Start();
        const QByteArray before = Bytes(form.Config().Image());
        QByteArray older = ImageOf(DefaultImage::Variant::Standard);
        older[layout::kLayoutMarker] = char(older[layout::kLayoutMarker] ^ 0x5A);
        Upload(older);
        EXPECT_TRUE(prompts_.boxes.empty()) << "no box inside the read";
        EXPECT_TRUE(owner_.sent.isEmpty());
        EXPECT_EQ(form.Flags().e2pRelayActive, 1) << "busy until the answer";
        EXPECT_TRUE(net_->UploadedImageLoading());

        prompts_.answers = {yes};
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
        EXPECT_EQ(prompts_.boxes[0].text, form.Config().ConversionQuestion());
        EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
        EXPECT_FALSE(net_->UploadedImageLoading());
        EXPECT_EQ(form.Flags().e2pRelayActive, 0);
        if (yes) {
            EXPECT_NE(Bytes(form.Config().Image()), before) << "the converted image is taken";
            EXPECT_EQ(ToHex(owner_.sent), ToHex(NetFrameBytes(0, kNetMsgConfigImage, "A")));
        } else {
            EXPECT_EQ(Bytes(form.Config().Image()), before);
            EXPECT_EQ(ToHex(owner_.sent), ToHex(NetFrameBytes(0, kNetMsgBusy, "ntSendE2p")));
            EXPECT_FALSE(QFile::exists(Path("Server.e2p")));
        }
    }

    ConsoleNetworkService* net_ = nullptr;
    FakeConnection owner_;
};

TEST_F(MainWindowUploadTest, AnImageOfTheCurrentLayoutIsTakenWithoutABox) {
    SetUpStation();
    TMainForm& form = Start();
    QByteArray image = ImageOf(DefaultImage::Variant::Standard);
    image[100] = char(0x42);
    Upload(image);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(Bytes(form.Config().Image()), image);
    // No link here: the write to the exchange cannot start, which the owner hears as "A".
    EXPECT_EQ(ToHex(owner_.sent), ToHex(NetFrameBytes(0, kNetMsgConfigImage, "A")));
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
}

TEST_F(MainWindowUploadTest, TheConversionQuestionOpensAfterTheReadAndYesTakesTheImage) {
    UploadOlderImage(true);
}

TEST_F(MainWindowUploadTest, TheConversionQuestionOpensAfterTheReadAndNoUndoesTheUpload) {
    UploadOlderImage(false);
}

} // namespace
