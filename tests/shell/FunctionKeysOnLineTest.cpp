// The console's keyboard side in the main window: the function keys F1..F12 from the settings on the
// menu items' shortcuts and the soft keys, edited through the settings dialog's function-key form and
// kept across link-ups, an F key pressed and a soft key clicked reaching the fake exchange over a
// pseudo-terminal; and the wake-up, recall and volume keys' dialogs sending their frames.
#include "OnLineMainWindowFixture.h"
#include "console/FunctionKeyHost.h"
#include "console/FunctionKeys.h"
#include "console/TDesp.h"
#include "console/TPrgTecla.h"
#include "console/TRechama.h"
#include "console/TVolume.h"
#include "settings/TIniFile.h"
#include "shell/TCfg_Ini.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace rudavi::test {
namespace {

using function_keys::KeyCodes;

class FunctionKeysOnLineTest : public OnLineMainWindowFixture {
protected:
    FunctionKeysOnLineTest() : OnLineMainWindowFixture({.facilityTimer = true}) {}

    TMainForm& StartWithKeys(const char* btts = "") {
        TMainForm& form = StartServer(QByteArray("[Btts]\n") + btts);
        form.RunModal = [this](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            if (auto* settings = dynamic_cast<TCfg_Ini*>(&dialog); settings && onSettings)
                onSettings(*settings);
            if (auto* keys = dynamic_cast<TPrgTecla*>(&dialog); keys && onKeys) onKeys(*keys);
            if (auto* wakeUp = dynamic_cast<TDesp*>(&dialog); wakeUp && onWakeUp) onWakeUp(*wakeUp);
            if (auto* recall = dynamic_cast<TRechama*>(&dialog); recall && onRecall) onRecall(*recall);
            if (auto* volume = dynamic_cast<TVolume*>(&dialog); volume && onVolume) onVolume(*volume);
            const int result = dialog.result();
            dialog.hide();
            return result;
        };
        return form;
    }
    void LinkUp(TMainForm& form) {
        OnLineMainWindowFixture::LinkUp(form);
        exchange.ClearRecords();
    }
    ExchangeFrame Frame(uint8_t command, const char* hex) const { return {command, kStationSlot, Hex(hex)}; }
    static QString Teclas(TMainForm& form, int number) {
        return form.Shell().GetLangText(number, int(LangSection::Teclas));
    }
    static QKeySequence FKey(int k) { return QKeySequence(Qt::Key(Qt::Key_F1 + k)); }
    // The functions' menu items that have a shortcut, as "item Fn".
    static QStringList Shortcuts(TMainForm& form) {
        QStringList out;
        for (const char* name : function_keys::kFunctionItems) {
            const QKeySequence key = form.MenuItem(QString::fromLatin1(name))->shortcut();
            if (!key.isEmpty()) out << QString::fromLatin1(name) + " " + key.toString();
        }
        out.sort();
        return out;
    }
    KeyCodes StoredKeys() const {
        TIniFile file(Path("ini/rudavi.ini"));
        KeyCodes keys{};
        for (int k = 0; k < function_keys::kKeyCount; ++k)
            keys[k] = file.ReadInteger("Btts", QString::number(k), -99);
        return keys;
    }
    // The settings dialog from its menu item; the station's file names no model, so one is chosen.
    void OpenSettings(TMainForm& form) {
        form.MenuItem("ConfiguraRudavi1")->trigger();
        EXPECT_TRUE(prompts_.boxes.empty());
    }
    static void ConfirmSettings(TCfg_Ini& settings) {
        settings.PabxBox->setCurrentIndex(0);
        settings.Button1Click();
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }

    std::function<void(TCfg_Ini&)> onSettings;
    std::function<void(TPrgTecla&)> onKeys;
    std::function<void(TDesp&)> onWakeUp;
    std::function<void(TRechama&)> onRecall;
    std::function<void(TVolume&)> onVolume;
};

TEST_F(FunctionKeysOnLineTest, TheSoftKeysAndShortcutsFollowTheSettingsFromTheStart) {
    TMainForm& form = StartWithKeys();
    // The defaults: F1 cancels (code 5), F12 the hook (code 11).
    EXPECT_EQ(form.SoftKey(0)->text(), Teclas(form, 4));
    EXPECT_EQ(form.SoftKey(0)->text(), "Cancela");
    EXPECT_EQ(form.SoftKey(11)->text(), Teclas(form, 10));
    EXPECT_EQ(form.MenuItem("cancela1")->shortcut(), FKey(0));
    EXPECT_EQ(form.MenuItem("Gancho1")->shortcut(), FKey(11));
    EXPECT_EQ(Shortcuts(form).size(), 12);

    struct Row {
        const char* name;
        KeyCodes keys;
        QStringList shortcuts;
        std::vector<int> captions; // Teclas number per key, -1 blank
    };
    const Row rows[] = {
        {"all 0", {}, {}, std::vector<int>(12, -1)},
        {"38, 0, -1 and 1000 name nothing; 12 is the time, 37 recording",
         {38, 12, 0, -1, 1000, 0, 0, 0, 0, 0, 0, 37},
         {"grava1 F12", "hora1 F2"},
         {-1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, 36}},
    };
    for (const Row& row : rows) {
        form.Settings().Btts = row.keys;
        form.FunctionKeys().ApplyFunctionKeyShortcuts();
        EXPECT_EQ(Shortcuts(form), row.shortcuts) << row.name;
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(form.SoftKey(k)->text(),
                      row.captions[k] < 0 ? QString() : Teclas(form, row.captions[k]))
                << row.name << " key " << k;
    }
}

// The refresh of the keys (at start, at a language change, at every link-up) gives each key the code,
// the caption and the shortcut that the function-key form, made over the window's menu items and left
// untouched, gives: off line, where every function is offered, and on line, where an attendant's
// function this station lacks is not.
TEST_F(FunctionKeysOnLineTest, TheRefreshGivesTheKeysWhatTheFunctionKeyFormGives) {
    // The form's view of the window, as the window gives it.
    class WindowItems : public FunctionKeyHost {
    public:
        explicit WindowItems(TMainForm& form) : form_(form) {}
        bool LinkOnLine() const override {
            return form_.LinkControl().Link() && form_.LinkControl().Link()->OnLine();
        }
        QString FunctionCaption(int function) const override { return Item(function)->text(); }
        bool FunctionAvailable(int function) const override {
            return Item(function)->isVisible() && Item(function)->isEnabled();
        }

    private:
        QAction* Item(int function) const {
            return form_.MenuItem(QString::fromLatin1(function_keys::kFunctionItems[function]));
        }
        TMainForm& form_;
    };
    struct Row {
        const char* name;
        KeyCodes keys;
    };
    const Row rows[] = {
        {"the first default set", function_keys::kFirstDefaultSet},
        {"the second default set", function_keys::kSecondDefaultSet},
        {"all 0", {}},
        {"codes naming nothing among others", {38, 12, 0, -1, 1000, 0, 0, 0, 0, 0, 0, 37}},
        {"an attendant's function and repeats", {1, 1, 2, 5, 5, 36, 37, 2, 3, 4, 6, 7}},
    };
    TMainForm& form = StartWithKeys();
    for (const bool onLine : {false, true}) {
        if (onLine) LinkUp(form);
        ASSERT_EQ(form.LinkControl().Link() != nullptr && form.LinkControl().Link()->OnLine(), onLine);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (onLine ? ", on line" : ", off line"));
            KeyCodes expected = row.keys;
            WindowItems items(form);
            TPrgTecla keysForm(items, expected, {});
            keysForm.FillCombos();
            keysForm.StoreChoices();

            form.Settings().Btts = row.keys;
            form.FunctionKeys().RefreshFunctionKeys();
            EXPECT_EQ(form.Settings().Btts, expected);
            QStringList shortcuts;
            for (int k = 0; k < function_keys::kKeyCount; ++k) {
                const int function = function_keys::FunctionOfCode(expected[k]);
                EXPECT_EQ(form.SoftKey(k)->text(), function < 0 ? QString() : Teclas(form, function)) << k;
                if (function >= 0)
                    shortcuts << QString::fromLatin1(function_keys::kFunctionItems[function]) + " " +
                                     FKey(k).toString();
            }
            // A function on several keys keeps the last key's shortcut.
            QStringList lastOnly;
            for (const QString& s : shortcuts) {
                const QString item = s.section(' ', 0, 0);
                lastOnly.erase(std::remove_if(lastOnly.begin(), lastOnly.end(),
                                              [&](const QString& t) { return t.section(' ', 0, 0) == item; }),
                               lastOnly.end());
                lastOnly << s;
            }
            lastOnly.sort();
            EXPECT_EQ(Shortcuts(form), lastOnly);
        }
    }
}

TEST_F(FunctionKeysOnLineTest, AnFKeyAndItsSoftKeyRunTheirFunctionAndADisabledOneDoesNothing) {
    // F3 the time ("184"); F4 the compulsory attendance, an attendant's key this station does not have.
    TMainForm& form = StartWithKeys("2=12\n3=1\n");
    LinkUp(form);
    ASSERT_FALSE(form.MenuItem("Atcompu1")->isEnabled());
    form.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &form);

    QTest::keyClick(&form, Qt::Key_F4);
    form.SoftKey(3)->click();
    QTest::keyClick(&form, Qt::Key_F3);
    ASSERT_TRUE(Heard(form, 1));
    form.SoftKey(2)->click();
    ASSERT_TRUE(Heard(form, 2));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{Frame(35, "18 40"), Frame(35, "18 40")}));
}

TEST_F(FunctionKeysOnLineTest, AFunctionNotOfferedOnThisStationKeepsItsKeyAcrossTheLinkUpAndTheSettings) {
    TMainForm& form = StartWithKeys("3=1\n");
    LinkUp(form);
    EXPECT_EQ(form.Settings().Btts[3], 1) << "the link-up's refresh";
    EXPECT_EQ(form.MenuItem("Atcompu1")->shortcut(), FKey(3));
    EXPECT_EQ(form.SoftKey(3)->text(), Teclas(form, 0));

    // The form on line lists only what this station can use: F4's list is empty, and Ok keeps the key.
    int lists = 0;
    onKeys = [&](TPrgTecla& keys) {
        lists = keys.ComboBox(0)->count();
        EXPECT_TRUE(keys.ComboBox(3)->currentText().isEmpty());
        keys.Button1->click();
    };
    onSettings = [&](TCfg_Ini& settings) {
        settings.Button3->click();
        ConfirmSettings(settings);
    };
    OpenSettings(form);
    EXPECT_GT(lists, 0);
    EXPECT_LT(lists, function_keys::kFunctionCount);
    // The OK wrote every key; F4's as the link-up's refresh and the form left it.
    EXPECT_EQ(StoredKeys(), (KeyCodes{5, 6, 22, 1, 36, 10, 29, 14, 26, 15, 33, 11}));
    EXPECT_EQ(form.Settings().Btts[3], 1);
    EXPECT_EQ(form.MenuItem("Atcompu1")->shortcut(), FKey(3));
}

TEST_F(FunctionKeysOnLineTest, ADefaultSetStoredThenCancelledTakesEffectAtTheSettingsOkOnly) {
    TMainForm& form = StartWithKeys();
    const KeyCodes second = {5, 6, 22, 20, 36, 2, 15, 4, 26, 27, 33, 11};
    onKeys = [](TPrgTecla& keys) {
        keys.Button4->click();
        keys.Button2->click();
    };
    bool confirm = true;
    QStringList before = Shortcuts(form);
    onSettings = [&](TCfg_Ini& settings) {
        settings.Button3->click();
        EXPECT_EQ(Shortcuts(form), before) << "nothing changes before the settings' OK";
        confirm ? ConfirmSettings(settings) : settings.Button2Click();
    };
    OpenSettings(form);
    EXPECT_EQ(StoredKeys(), second);
    EXPECT_EQ(form.Settings().Btts, second);
    EXPECT_EQ(form.MenuItem("ouvecp1")->shortcut(), FKey(3));
    EXPECT_TRUE(form.MenuItem("noturno1")->shortcut().isEmpty());
    EXPECT_EQ(form.SoftKey(3)->text(), Teclas(form, 19));
    EXPECT_EQ(form.SoftKey(5)->text(), Teclas(form, 1));

    // The first set chosen, then the settings cancelled: the keys and the file stay.
    onKeys = [](TPrgTecla& keys) {
        keys.Button3->click();
        keys.Button2->click();
    };
    confirm = false;
    before = Shortcuts(form);
    OpenSettings(form);
    EXPECT_EQ(StoredKeys(), second);
    EXPECT_EQ(form.Settings().Btts, second);
    EXPECT_EQ(form.MenuItem("ouvecp1")->shortcut(), FKey(3));
}

TEST_F(FunctionKeysOnLineTest, TheWakeUpRecallAndVolumeKeysSendTheirFrames) {
    TMainForm& form = StartWithKeys();
    LinkUp(form);
    form.State().hookState = 1;
    onWakeUp = [](TDesp& dialog) {
        dialog.CBdespertador->setCurrentIndex(0);
        dialog.EBdespertador->setText("07:30");
        dialog.Button1->click();
    };
    form.MenuItem("despertador1")->trigger();
    onRecall = [](TRechama& dialog) { dialog.Button1->click(); };
    form.MenuItem("rechama1")->trigger();
    EXPECT_EQ(form.State().hookState, 0) << "on hook at once";
    EXPECT_TRUE(exchange.Frames().empty()) << "the facility queue sends at its ticks";
    const std::vector<ExchangeFrame> queued = {Frame(54, "07 AA 07 03"), Frame(54, "08 0A"), Frame(35, "60"),
                                               Frame(34, "00")};
    for (size_t i = 1; i <= queued.size(); ++i) {
        timer.Fire();
        ASSERT_TRUE(Heard(form, i));
    }
    EXPECT_EQ(exchange.Frames(), queued);

    exchange.ClearRecords();
    onVolume = [](TVolume& dialog) {
        for (QToolButton* button :
             {dialog.SpeedButton1, dialog.SpeedButton2, dialog.SpeedButton10, dialog.SpeedButton9})
            button->click();
        EXPECT_TRUE(dialog.isVisible());
    };
    form.MenuItem("volume1")->trigger();
    ASSERT_TRUE(Heard(form, 4));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{Frame(35, "1A"), Frame(35, "11"),
                                                             Frame(35, "12"), Frame(35, "13")}));
}

} // namespace
} // namespace rudavi::test
