// TPrgTecla: the function-key form - one drop-down list per PC key F1..F12, each offering the console
// functions (console/FunctionKeys.h) that can be used now: every function while the link to the exchange
// is not on line, otherwise those whose menu item is visible and enabled. It works on a set of key codes
// it is given (the settings dialog's copy while the user edits; the settings themselves for the
// refresh at a link-up or a language change).
//
// Each list item is the menu item's caption without "&", 47 blanks and the item's position in the lists
// as two digits: the position, read back from the item's last two characters, names the function
// through `ListToMenuIndex`. Ok gives a function chosen for two keys to the lower key only, then stores
// the choices. The two default-set buttons store their sets at once, also when the form is then
// cancelled.
//
// A key whose function is not offered at the moment (an attendant's function on another station, a
// command whose item is disabled) shows an empty list and keeps its code when the choices are stored:
// the refresh at every link-up must not wipe an assignment that the next link or station can use.
//
// Made for one use and deleted after it, shown modally by the settings dialog's function-key button or
// never shown (the refresh). User-interface thread.
#pragma once

#include "console/FunctionKeys.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace rudavi {

class FunctionKeyHost;

class TPrgTecla : public QDialog {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    using KeyCodes = function_keys::KeyCodes;

    // The blanks between an item's caption and its position.
    static constexpr int kItemGap = 47;

    // `keys` outlives the form; the form reads it and stores the choices into it.
    TPrgTecla(FunctionKeyHost& host, KeyCodes& keys, Texts texts, QWidget* parent = nullptr);
    ~TPrgTecla() override;

    // The form's captions from the language texts.
    void SetCaptions();
    // The lists filled with the functions offered now, and each key's function selected (also on show).
    void FillCombos();
    // Each list's selection set from the key codes.
    void SelectCurrent();
    // The lists' selections written back into the key codes (an empty list keeps a function that is
    // not offered now, and otherwise stores 0).
    void StoreChoices();

    // Ok: duplicates dropped, the choices stored, the form closed.
    void Button1Click();
    // The first and the second default set, stored at once.
    void Button3Click();
    void Button4Click();
    // A default set was stored: the codes changed whatever the form's end.
    bool DefaultsStored() const { return defaultsStored_; }

    // The list of key F(k+1), k = 0..11.
    QComboBox* ComboBox(int k) const { return combos_.at(k); }

    // Entry n: the function (0-based) of the n-th list item; -1 when no item is there.
    std::array<int, function_keys::kFunctionCount> ListToMenuIndex{};

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StoreDefaults(const KeyCodes& set);

    FunctionKeyHost& host_;
    KeyCodes& keys_;
    Texts texts_;
    std::array<QLabel*, function_keys::kKeyCount> labels_{};
    std::array<QComboBox*, function_keys::kKeyCount> combos_{};
    // The code of each key whose function is not offered now (0 for the others): kept by StoreChoices.
    KeyCodes unlisted_{};
    bool defaultsStored_ = false;
};

} // namespace rudavi
