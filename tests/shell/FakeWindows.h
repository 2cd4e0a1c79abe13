// Fake windows for the main window's window factory: monitoring views and boards that record what the
// main window asks of them, a report window that records its button presses, and dialogs that record
// that they were shown. Register() offers every window, so every command that needs one is built.
#pragma once

#include "link/ConsoleNetwork.h"
#include "link/MonitoringWindow.h"
#include "report/ReportButtons.h"
#include "shell/TMainForm.h"
#include "shell/WindowFactory.h"

#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace rudavi::test {

// What the fake windows were asked, in order, by window.
struct WindowCalls {
    std::vector<ViewRequest> made;
    std::vector<QString> calls; // "Redraw R", "Load RG3", "Cells TF2", "Button 7", "Dialog 0"
};

inline QString ViewName(MonitoringView view, int board) {
    switch (view) {
    case MonitoringView::Ramais:
        return "R";
    case MonitoringView::Troncos:
        return "T";
    case MonitoringView::Grupos:
        return "G";
    case MonitoringView::FilaL:
        return "F";
    case MonitoringView::Feixes:
        return "X";
    case MonitoringView::AllPlacas:
        return "P";
    case MonitoringView::HuntGroupBoard:
        return "RG" + QString::number(board);
    case MonitoringView::TrunkGroupBoard:
        return "TF" + QString::number(board);
    }
    return {};
}

class FakeView : public QWidget, public MonitoringWindow {
public:
    FakeView(const ViewRequest& request, WindowCalls& calls)
        : request_(request), calls_(calls), name_(ViewName(request.view, request.board)) {
        setObjectName("Fake" + name_);
        setWindowTitle(name_ + (request.ksMode ? " Ks" : ""));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window,
                   QColor::fromHsv((name_.size() * 97 + request.board * 23) % 360, 60, 235));
        setPalette(p);
    }
    void Redraw() override { calls_.calls.push_back("Redraw " + name_); }
    void LoadAndDrawBoard(int group) override {
        calls_.calls.push_back("Load " + ViewName(request_.view, group));
    }
    void DrawAllCells() override { calls_.calls.push_back("Cells " + name_); }
    const ViewRequest& Request() const { return request_; }

private:
    ViewRequest request_;
    WindowCalls& calls_;
    QString name_;
};

// The default window set made from `made[first]` on, in its order: trunks, the console's all-extensions
// variant, queue, groups.
inline void ExpectDefaultSetMade(const std::vector<ViewRequest>& made, size_t first) {
    ASSERT_EQ(made.size(), first + 4);
    EXPECT_EQ(made[first].view, MonitoringView::Troncos);
    EXPECT_EQ(made[first + 1].view, MonitoringView::Ramais);
    EXPECT_FALSE(made[first + 1].ksMode);
    EXPECT_EQ(made[first + 2].view, MonitoringView::FilaL);
    EXPECT_EQ(made[first + 3].view, MonitoringView::Grupos);
}

// The link's states in which the console cannot use it.
struct ConsoleUnusableCase {
    const char* name;
    bool link;
    bool onLine;
    bool consoleReady;
};
inline constexpr ConsoleUnusableCase kConsoleUnusableCases[] = {
    {"no link", false, false, false},
    {"off line", true, false, true},
    {"console not ready", true, true, false},
};

class FakeReportWindow : public QWidget, public ReportButtons {
public:
    explicit FakeReportWindow(WindowCalls& calls) : calls_(calls) { setWindowTitle("Relat"); }
    void PressReportButton(int button) override {
        calls_.calls.push_back("Button " + QString::number(button));
    }

private:
    WindowCalls& calls_;
};

// Registers a fake for every window of the factory.
inline void RegisterFakeWindows(WindowFactory& factory, WindowCalls& calls) {
    for (MonitoringView view : {MonitoringView::Ramais, MonitoringView::Troncos, MonitoringView::Grupos,
                                MonitoringView::FilaL, MonitoringView::Feixes, MonitoringView::AllPlacas,
                                MonitoringView::HuntGroupBoard, MonitoringView::TrunkGroupBoard})
        factory.RegisterView(view, [&calls](const ViewRequest& request) {
            calls.made.push_back(request);
            return new FakeView(request, calls);
        });
    factory.RegisterReportWindow([&calls] { return new FakeReportWindow(calls); });
    for (ModalDialog dialog : {ModalDialog::Reset, ModalDialog::Placas, ModalDialog::TroncoFeixe,
                               ModalDialog::RamGrup, ModalDialog::Opcoes, ModalDialog::Fidelidade})
        factory.RegisterDialog(dialog, [&calls, dialog](QWidget* parent) {
            calls.calls.push_back("Dialog " + QString::number(static_cast<int>(dialog)));
            return std::make_unique<QDialog>(parent);
        });
}
inline void RegisterFakeWindows(TMainForm& form, WindowCalls& calls) {
    RegisterFakeWindows(form.Windows(), calls);
}

// A password dialog that answers as the test says.
struct ScriptedPassword : PasswordPrompt {
    bool PasswordAvailable() const override { return true; }
    bool AskPassword(int mode) override {
        modes.push_back(mode);
        return ok;
    }
    QString Entry() const override { return entry; }
    bool ok = true;
    std::vector<int> modes;
    QString entry;
};

// The console network as a record of what was sent.
struct RecordedNetwork : ConsoleNetwork {
    struct Message {
        QByteArray text;
        uint8_t type;
        uint8_t station;
        bool operator==(const Message&) const = default;
    };
    void SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) override {
        sent.push_back({text, type, station});
    }
    void BroadcastToNetworkClients(const QByteArray& text, uint8_t type) override {
        sent.push_back({text, type, kAllStations});
    }
    bool IsRemoteLinkConnected() const override { return false; }
    void SendToRequestingClient(const QByteArray&, uint8_t) override {}
    void SendRawToRequestingClient(const QByteArray&) override {}
    std::vector<Message> sent;
};

} // namespace rudavi::test
