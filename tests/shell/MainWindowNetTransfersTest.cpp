// A client station's main window taking its server's image, registering and showing the server's state,
// over a real loopback connection whose server side the test writes; and the server's notices.
#include "ClientStationFixture.h"

#include "config/PabxConfig.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "settings/LangSection.h"
#include "shell/TMsgErro.h"
#include "support/Wait.h"

#include <QHostInfo>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace rudavi::test {
namespace {

using MainWindowNetTransfersTest = ClientStationFixture;

TEST_F(MainWindowNetTransfersTest, TheClientTakesTheServersImageRegistersAndTakesItsState) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    const auto& own = form.Config().Image();
    QByteArray image(reinterpret_cast<const char*>(own.data()), qsizetype(own.size()));
    image[4000] = char(uint8_t(image[4000]) ^ 0x5A);
    peer->write(NetFrameBytes(1, 4, "B0") + NetFrameBytes(1, 4, "P" + QByteArray(16, '\x03')) +
                NetFrameBytes(1, 4, "T7312") + image + NetFrameBytes(1, 4, "M130"));
    peer->flush();
    // The image loaded, the console registers by its host name.
    const QByteArray registration = "M" + QHostInfo::localHostName().toLatin1();
    QByteArray got;
    ASSERT_TRUE(WaitUntil([&] {
        got += peer->readAll();
        return got.contains(registration);
    }));
    EXPECT_EQ(uint8_t(form.Config().Image()[4000]), uint8_t(image[4000]));
    EXPECT_EQ(form.LinkControl().Link()->BoardTypes()[15], 3);
    EXPECT_EQ(form.LinkControl().Link()->FamilyFlags()[0], 0);
    EXPECT_TRUE(prompts_.boxes.empty());

    // The server's state, from its point of view, as this station sees it.
    QByteArray snapshot(2256, '\0');
    snapshot[5 * 8] = 21;
    snapshot[5 * 8 + 5] = 0x03; // flags 0x0300
    snapshot[1608 + 4 * 2] = 21;
    peer->write(NetFrameBytes(1, 9, "2256") + snapshot);
    peer->flush();
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().TrunkStateTable[2] == kTrunkStateSeized; }));
    EXPECT_EQ(form.Tables().ExtensionStateTable[5], (ExtensionState{kExtStateCalling, 0x0200}));
}

TEST_F(MainWindowNetTransfersTest, TheServersImageWriteEndsInTheNotice) {
    TMainForm& form = StartClient();
    auto peer = OpenAndAccept(form);
    peer->write(NetFrameBytes(1, 4, "O"));
    peer->flush();
    TMsgErro* notice = form.MsgErro();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return notice->isVisible(); }));
    EXPECT_EQ(notice->lblMsg->text(), Text(49, LangSection::GMss));
}

} // namespace
} // namespace rudavi::test
