// The function-key form offscreen over a host whose functions the test offers or holds back: the list
// items and their positions, the keys' selections, the duplicates dropped at Ok, the default sets
// stored at once, and a key whose function is not offered keeping its code.
#include "console/TPrgTecla.h"
#include "console/FunctionKeyHost.h"
#include "console/FunctionKeys.h"
#include "settings/StationSettings.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <set>

namespace rudavi::test {
namespace {

using function_keys::KeyCodes;

class FakeFunctionKeyHost : public FunctionKeyHost {
public:
    bool LinkOnLine() const override { return onLine; }
    QString FunctionCaption(int function) const override {
        return QStringLiteral("F&unção %1").arg(function);
    }
    bool FunctionAvailable(int function) const override { return held.count(function) == 0; }
    bool onLine = false;
    std::set<int> held; // functions whose menu items are hidden or disabled
};

class TPrgTeclaTest : public ::testing::Test {
protected:
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    // The function (0-based) a key's list shows, as the form reads it back; -1 for an empty list.
    static int Shown(const TPrgTecla& form, int k) {
        const QString text = form.ComboBox(k)->currentText();
        return text.isEmpty() ? -1 : form.ListToMenuIndex[text.right(2).toInt()];
    }

    FakeFunctionKeyHost host;
    KeyCodes keys = StationSettings::kDefaultBtts;
};

TEST_F(TPrgTeclaTest, EveryFunctionIsOfferedOffLineWithItsCaptionBlanksAndPosition) {
    TPrgTecla form(host, keys, &TPrgTeclaTest::Text);
    host.held = {3, 8};
    form.FillCombos();
    for (int k = 0; k < function_keys::kKeyCount; ++k) {
        ASSERT_EQ(form.ComboBox(k)->count(), function_keys::kFunctionCount) << k;
        EXPECT_EQ(Shown(form, k), keys[k] - 1) << k;
    }
    EXPECT_EQ(form.ComboBox(0)->itemText(0), "Função 0" + QString(47, ' ') + "00");
    EXPECT_EQ(form.ComboBox(11)->itemText(36), "Função 36" + QString(47, ' ') + "36");
    for (int n = 0; n < function_keys::kFunctionCount; ++n) EXPECT_EQ(form.ListToMenuIndex[n], n);
}

TEST_F(TPrgTeclaTest, OnLineOnlyTheItemsOfferedAreListedAndTheirPositionsNameThem) {
    host.onLine = true;
    host.held = {0, 1, 2, 9};
    keys = {4, 0, 11, 38, -1, 1, 10, 0, 0, 0, 0, 37};
    TPrgTecla form(host, keys, &TPrgTeclaTest::Text);
    form.FillCombos();
    ASSERT_EQ(form.ComboBox(0)->count(), function_keys::kFunctionCount - 4);
    EXPECT_EQ(form.ComboBox(0)->itemText(0), "Função 3" + QString(47, ' ') + "00");
    EXPECT_EQ(form.ListToMenuIndex[0], 3);
    EXPECT_EQ(form.ListToMenuIndex[5], 8);
    EXPECT_EQ(form.ListToMenuIndex[6], 10);
    EXPECT_EQ(form.ListToMenuIndex[32], 36);
    EXPECT_EQ(form.ListToMenuIndex[33], -1);
    // Code 4 is function 3 (listed first); 11 is function 10; 38 and -1 name nothing; 1 and 10 are held.
    const int shown[] = {3, -1, 10, -1, -1, -1, -1, -1, -1, -1, -1, 36};
    for (int k = 0; k < function_keys::kKeyCount; ++k) EXPECT_EQ(Shown(form, k), shown[k]) << k;
}

TEST_F(TPrgTeclaTest, StoringKeepsAFunctionNotOfferedNowAndDropsCodesThatNameNone) {
    host.onLine = true;
    host.held = {0, 9};
    keys = {1, 10, 38, 0, -5, 6, 7, 8, 9, 11, 12, 37};
    TPrgTecla form(host, keys, &TPrgTeclaTest::Text);
    form.FillCombos();
    form.StoreChoices();
    EXPECT_EQ(keys, (KeyCodes{1, 10, 0, 0, 0, 6, 7, 8, 9, 11, 12, 37}));
    // Once offered again the key shows its function.
    host.held.clear();
    form.FillCombos();
    EXPECT_EQ(Shown(form, 0), 0);
    EXPECT_EQ(Shown(form, 1), 9);
}

TEST_F(TPrgTeclaTest, AFunctionChosenForTwoKeysStaysOnTheLowerKeyAtOk) {
    keys = {0, 3, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    TPrgTecla form(host, keys, &TPrgTeclaTest::Text);
    form.show();
    // F7 takes the function of F2 and F5 as well; F12 a function of its own.
    form.ComboBox(6)->setCurrentIndex(form.ComboBox(1)->currentIndex());
    form.ComboBox(11)->setCurrentIndex(20);
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(keys, (KeyCodes{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21}));
}

TEST_F(TPrgTeclaTest, TheDefaultSetsAreStoredAtOnceAndSelected) {
    struct Row {
        QPushButton* TPrgTecla::*button;
        KeyCodes set;
    };
    const Row rows[] = {
        {&TPrgTecla::Button3, {5, 6, 22, 18, 36, 10, 29, 14, 26, 15, 33, 11}},
        {&TPrgTecla::Button4, {5, 6, 22, 20, 36, 2, 15, 4, 26, 27, 33, 11}},
    };
    for (const Row& row : rows) {
        keys.fill(0);
        TPrgTecla form(host, keys, &TPrgTeclaTest::Text);
        form.SetCaptions();
        form.show();
        EXPECT_FALSE(form.DefaultsStored());
        (form.*row.button)->click();
        EXPECT_EQ(keys, row.set);
        EXPECT_TRUE(form.DefaultsStored());
        for (int k = 0; k < function_keys::kKeyCount; ++k) EXPECT_EQ(Shown(form, k), row.set[k] - 1) << k;
        form.Button2->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(keys, row.set) << "the cancel keeps the set";
    }
}

TEST_F(TPrgTeclaTest, TheCaptionsAreTheLanguageFilesTexts) {
    TPrgTecla form(host, keys, &TPrgTeclaTest::Text);
    form.SetCaptions();
    EXPECT_EQ(form.windowTitle(), "2 27");
    EXPECT_EQ(form.Button1->text(), "0 1");
    EXPECT_EQ(form.Button2->text(), "0 2");
    EXPECT_EQ(form.Button3->text(), "0 36");
    EXPECT_EQ(form.Button4->text(), "0 37");
}

// The refresh of the keys computes what the form stores when nobody changes a choice, without making
// it: the same codes for every set of codes, off line and on line, with functions offered or held back.
TEST_F(TPrgTeclaTest, TheKeptCodesAreThoseTheFormStoresUntouched) {
    struct Row {
        const char* name;
        KeyCodes keys;
    };
    const Row rows[] = {
        {"the first default set", function_keys::kFirstDefaultSet},
        {"the second default set", function_keys::kSecondDefaultSet},
        {"all 0", {}},
        {"codes naming nothing", {38, -1, 1000, 0, -2147483647 - 1, 2147483647, 0, 0, 0, 0, 0, 0}},
        {"every edge of the table", {1, 37, 36, 2, 0, 38, 4, 33, 12, 11, 10, 9}},
        {"one function on several keys", {5, 5, 5, 12, 12, 0, 1, 1, 37, 37, 3, 3}},
    };
    const std::set<int> heldSets[] = {{}, {0, 4, 11}, {36, 3, 8, 32}};
    for (const bool onLine : {false, true}) {
        for (const std::set<int>& held : heldSets) {
            for (const Row& row : rows) {
                host.onLine = onLine;
                host.held = held;
                KeyCodes stored = row.keys;
                TPrgTecla form(host, stored, {});
                form.FillCombos();
                form.StoreChoices();
                EXPECT_EQ(function_keys::KeptKeyCodes(row.keys), stored)
                    << row.name << (onLine ? ", on line" : ", off line") << ", " << held.size() << " held";
            }
        }
    }
}

} // namespace
} // namespace rudavi::test
