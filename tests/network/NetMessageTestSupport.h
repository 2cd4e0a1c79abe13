/*
 * FakeMessageHost answers the handlers' lookups from two maps that a test fills. Rows are searched
 * in both directions, and the addresses map feeds the resolver that is handed to the real
 * HostAddressMatcher. Link calls are passed on to the shared FakeNetworkHost, so Link and
 * ClientLink give out its single link, and ClientLink also sets linkPresent so that later Link
 * calls stop returning null. Calls that would reach the user interface each append one fixed line
 * to log, which tests compare whole or search.
 */
#pragma once
// The main window as the console network's message handlers see it, for their tests: a station table
// of a few rows, PCs' addresses resolved from a fixed list through the real host matcher, the number
// plan of the fake network host (extension numbers 199..399 are codes 0..200) and a log of every call
// that reaches a window, a box or the settings.
#include "network/HostAddressMatcher.h"
#include "network/NetMessageHost.h"
#include "network/NetworkTestSupport.h"

#include <QHostAddress>
#include <map>

namespace rudavi::test {

class FakeMessageHost : public NetMessageHost {
    FakeNetworkHost& network_;

public:
    // The resolver reads addresses at call time, so tests can fill the map after construction. An
    // unknown name gets an empty list, which leaves the matcher with no address for that host.
    explicit FakeMessageHost(FakeNetworkHost& network)
        : network_(network), matcher([this](const QString& name, QObject*, auto done) {
              // Lowered because the addresses keys are stored in lower case: "Console-PC" finds
              // "console-pc".
              const auto found = addresses.find(name.toLower());
              done(found == addresses.end() ? QList<QHostAddress>()
                                            : QList<QHostAddress>{QHostAddress(found->second)});
          }) {
        // A fixed local name and address list keep the matcher's results the same on whichever
        // machine runs the test.
        matcher.LocalHostName = "server-pc";
        matcher.LocalAddresses = [] { return QList<QHostAddress>{QHostAddress("192.168.0.10")}; };
    }

    QString LookupExtensionByHost(const QString& host) override {
        // Linear scan in map order with a case-insensitive host comparison; the first match wins,
        // and an empty QString means no row.
        for (const auto& [rowHost, ext] : rows)
            if (rowHost.compare(host, Qt::CaseInsensitive) == 0) return ext;
        return {};
    }
    QString LookupHostOfExtension(const QString& ext) override {
        // The extension is compared exactly. If two rows share an extension, the host that sorts
        // first in the map wins.
        for (const auto& [rowHost, rowExt] : rows)
            if (rowExt == ext) return rowHost;
        return {};
    }
    bool HostMatchesAddress(const QString& host, const QString& address) override {
        return matcher.HostMatchesAddress(host, QHostAddress(address));
    }
    QString OwnExtension() const override { return ownExtension; }
    int Model() const override { return 130; }
    // Codes follow the fake plan: "204" becomes 204 - 199 = 5, and "399" becomes 200. "198", "400"
    // or "abc" all become 255.
    uint8_t NumberTextToCode(const QString& ext) const override {
        bool ok = false;
        const int n = ext.toInt(&ok);
        return ok && n >= 199 && n <= 399 ? uint8_t(n - 199) : uint8_t(255);
    }
    uint8_t FindExtensionSlot(const QString& ext) const override {
        // An unknown extension reaches SlotOfCode as code 255.
        return network_.SlotOfCode(NumberTextToCode(ext));
    }
    // Stays null until ClientLink, or a test, sets linkPresent.
    PabxLink* Link() override { return network_.linkPresent ? network_.link.get() : nullptr; }
    // Side effects in order: the call is logged, the link is marked present, it takes address 253
    // and it goes off line before it is returned.
    PabxLink& ClientLink() override {
        log.push_back("client link made");
        network_.linkPresent = true;
        network_.link->TakeOwnAddress(253);
        network_.link->GoOffLine();
        return *network_.link;
    }
    void FinishLinkUp() override { log.push_back("link-up finished"); }
    void TakeOwnExtension(const QString& ext) override {
        log.push_back("own extension " + ext.toStdString());
    }
    void CloseCommunication() override { log.push_back("communication closed"); }
    void CloseServerConnection() override { log.push_back("server connection closed"); }
    QString LocalAddress() const override { return "10.0.0.7"; }
    QString IdInternet() const override { return idInternet; }
    // Produces "text section.number", so tests build the expected box text by calling it with the
    // same arguments.
    QString LangText(int number, int section) const override {
        return QString("text %1.%2").arg(section).arg(number);
    }
    void ShowError(const QString& text) override { log.push_back("error box: " + text.toStdString()); }
    void ShowRingWindow(const QString& text) override { log.push_back("ring window: " + text.toStdString()); }
    void SetOpenLinkMenuEnabled(bool enabled) override {
        log.push_back(enabled ? "open-link item on" : "open-link item off");
    }
    void ShowRemoteCommandText(const QString& text) override {
        log.push_back("command text: " + text.toStdString());
    }
    void FinishMessageSending() override { log.push_back("message sending finished"); }
    void RefuseMessageSendingTooBig() override { log.push_back("message sending refused: too big"); }
    void CloseServerWait() override { log.push_back("wait window closed"); }

    // The station table: HOST -> RAMAL.
    std::map<QString, QString> rows;
    // Names the resolver knows (lower case) -> address.
    std::map<QString, QString> addresses;
    // "200" is code 1 under NumberTextToCode's plan.
    QString ownExtension = "200";
    QString idInternet = "Rudavi";
    // Declared after addresses, so the map is built before the matcher whose resolver reads it.
    HostAddressMatcher matcher;
    // Records UI and connection calls in the order they happen.
    EventLog log;
};

} // namespace rudavi::test
