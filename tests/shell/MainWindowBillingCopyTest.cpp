// A client station's billing copy through the main window's own network: the list from the server
// station fills the chooser, the chooser asks for a month, and the copy's arrival points the working
// copy at "CLIBIL.MDB", hands the filter the server's grant and ends the chooser with Ok.
#include "FakeWindows.h"
#include "MainWindowFixture.h"

#include "billing/CallAccountingService.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetConnection.h"
#include "network/ServerWaitWindow.h"
#include "support/BillingTable.h"
#include "support/NullLinkHost.h"
#include "support/Wait.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rudavi;
using namespace rudavi::test;

namespace {

// The client station's connection to its server station: what it sends is kept.
class ServerConnection : public NetConnection {
public:
    void Send(const QByteArray& bytes) override { sent.append(bytes); }
    QString RemoteAddress() const override { return QStringLiteral("10.0.0.1"); }
    void Close() override {}
    QByteArray sent;
};

QByteArray Frame(uint8_t station, const QByteArray& payload) {
    return BuildNetFrame(station, kNetMsgBilling, payload).value();
}

// A copy as the server station makes it: table TBL with a call of extension 201.
QByteArray ServerCopy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.mdb"));
    {
        TDaoDatabase db;
        db.CreateMdbFile(path);
        db.SetDatabase(path);
        db.SetConnected(true);
        CreateBillingTable(db, QStringLiteral("TBL"));
        db.Execute(QStringLiteral("insert into TBL (RAMAL, DATA) values ('201', '2009-01-05 10:00:00')"));
        db.SetConnected(false);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainWindowBillingCopyTest : public MainWindowFixture {};

TEST_F(MainWindowBillingCopyTest, TheCopysArrivalEndsTheChooserWithOkAndTheFilterSeesTheGrant) {
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\n");
    TMainForm& form = Start();
    ConsoleNetworkService& network = form.NetworkPart().Service();
    ServerConnection server;
    network.SetClientConnection(&server);
    SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, kClientStationAddress));
    form.LinkControl().Link()->GoOnLine();
    const uint8_t own = form.LinkControl().Link()->OwnAddress();
    const QByteArray copy = ServerCopy();
    ASSERT_FALSE(copy.isEmpty());

    QStringList shown;
    int access = -1;
    QString database;
    QString table;
    form.RunModal = [&](QDialog& dialog) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        shown << dialog.metaObject()->className();
        if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog)) {
            chooser->ComboBox1->setCurrentText(QStringLiteral("B2009.mdb"));
            const auto items = chooser->ListBox1->findItems(QStringLiteral("janeiro"), Qt::MatchExactly);
            if (items.size() == 1) chooser->ListBox1->setCurrentItem(items[0]);
            chooser->Button1->click();
            EXPECT_TRUE(form.NetworkPart().ServerWait().Waiting());
            // The server station's answers: the size, the bytes it was asked for, the grant.
            network.ClientRead(server, Frame(1, "D" + QByteArray::number(copy.size())));
            network.ClientRead(server, copy);
            network.ClientRead(server, Frame(1, "E1"));
        } else if (dynamic_cast<TFiltroBilhet*>(&dialog)) {
            access = form.Accounting().FullBillingAccess();
            database = form.Accounting().CDatabase().Database();
            table = form.Accounting().CTable().TableName();
        }
        const int result = dialog.result();
        dialog.hide();
        return result;
    };

    form.Accounting().consulta1Click();
    for (const char* entry : {"ADB2009.mdb", "ATjaneiro", "B"}) network.ClientRead(server, Frame(1, entry));
    // The chooser opens from the event loop, not inside the read.
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(RunQueuedCalls());

    EXPECT_EQ(shown, (QStringList{"rudavi::TChBilhet", "rudavi::TFiltroBilhet"}));
    EXPECT_EQ(access, 1);
    EXPECT_EQ(QFileInfo(database).fileName(), QStringLiteral("CLIBIL.MDB"));
    EXPECT_EQ(table, QStringLiteral("TBL"));
    EXPECT_FALSE(form.NetworkPart().ServerWait().Waiting());
    // What goes to the server station, up to the view's own requests for the exchange's state after it.
    const QByteArray requests = Frame(own, "A") + Frame(own, "T1B2009.mdb") + Frame(own, "T2janeiro") +
                                Frame(own, "T3") + Frame(own, "D") + Frame(own, "E");
    EXPECT_EQ(server.sent.left(requests.size()).toHex(' '), requests.toHex(' '));
    // The view is over: the copy goes and the grant with it.
    EXPECT_FALSE(QFile::exists(Path("CLIBIL.MDB")));
    EXPECT_EQ(form.Accounting().FullBillingAccess(), false);
    network.SetClientConnection(nullptr);
}

} // namespace
