// The main window's side of call capture: the operator's indication of records that could not be
// stored, the held records at close and at the next start.
#include "MainWindowFixture.h"

#include "billing/BillingFiles.h"
#include "link/PabxDispatcher.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryFile>
#include <unistd.h>

using namespace rudavi;
using namespace rudavi::test;

namespace {

class MainWindowBillingTest : public MainWindowFixture {};

// 23 bytes of a call of extension slot 1 on 05/03/2009.
QByteArray Record(char minute) {
    QByteArray p(23, '\0');
    const char head[] = {0x00, 0x01, 0x03, char(0xFF), 5, 3, 9, 14, minute, 0, 2, 9, 0};
    std::copy(std::begin(head), std::end(head), p.begin());
    return p;
}

// What a call writes on the error output.
class ErrorOutput {
public:
    ErrorOutput() {
        file_.open();
        saved_ = ::dup(2);
        ::fflush(stderr);
        ::dup2(file_.handle(), 2);
    }
    ~ErrorOutput() { Restore(); }
    QByteArray Text() {
        Restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        ::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

TEST_F(MainWindowBillingTest, ARecordNotStoredIsShownInTheStatusBarAndItsBytesGoToTheErrorOutput) {
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\nbilhet=1\n");
    TMainForm& form = Start();
    EXPECT_EQ(form.CallRecordFailureIndication(), nullptr);
    // Neither the year's billing file nor the log can be written.
    const QString billingFile = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(QDir(root_).mkdir(billingFile));
    ASSERT_TRUE(QDir(root_).mkdir(QStringLiteral("log.txt")));
    QByteArray last;
    QByteArray errors;
    {
        ErrorOutput output;
        EXPECT_FALSE(form.CallCapture().OnCallRecord(last, Record(7)));
        errors = output.Text();
    }
    EXPECT_TRUE(errors.contains("Bilhete : 00 01 03 FF 05 03 09 0E 07 00 02 09 00 00"))
        << errors.toStdString();
    // Drawn from the event loop, not from the receive path.
    EXPECT_EQ(form.CallRecordFailureIndication(), nullptr);
    QCoreApplication::processEvents();
    QLabel* indication = form.CallRecordFailureIndication();
    ASSERT_NE(indication, nullptr);
    EXPECT_FALSE(indication->isHidden());
    EXPECT_EQ(indication->text(),
              QStringLiteral("Bilhetes não gravados: 1 - log.txt inacessível, ver a saída de erro"));

    // Mended: the repeat is stored; the count since the start stays on view.
    ASSERT_TRUE(QDir(root_).rmdir(billingFile));
    ASSERT_TRUE(QDir(root_).rmdir(QStringLiteral("log.txt")));
    EXPECT_TRUE(form.CallCapture().OnCallRecord(last, Record(7)));
    EXPECT_TRUE(QFileInfo(Path(billingFile)).isFile());
    // A record that fails once the log can be written again is counted too.
    EXPECT_TRUE(form.CallCapture().OnCallRecord(last, Record(7).left(22)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(indication->text().startsWith(QStringLiteral("Bilhetes não gravados: 2")));
    QFile log(Path("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(),
              "Bilhete : 00 01 03 FF 05 03 09 0E 07 00 02 09 00 00 00 00 00 00 00 00 00 00 \r\n");
}

TEST_F(MainWindowBillingTest, HeldRecordsGoToTheLogAtCloseAndRecordsOfACrashedRunAreHeldAgain) {
    SetUpStation();
    WriteFile(QStringLiteral("bilhetes.pend"), "D 00 01\nH 01 2A FF\n");
    TMainForm& form = Start();
    ASSERT_EQ(form.Dispatcher().PendingBilhetes.size(), 1u);
    EXPECT_EQ(form.Dispatcher().PendingBilhetes[0], QByteArray::fromHex("012AFF"));
    form.Dispatcher().PendingBilhetes.push_back(QByteArray::fromHex("02"));
    form.close();
    QFile log(Path("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Bilhete : 01 2A FF \r\nBilhete : 02 \r\n");
    EXPECT_TRUE(form.Dispatcher().PendingBilhetes.empty());
    EXPECT_FALSE(QFile::exists(Path("bilhetes.pend")));
}

} // namespace
