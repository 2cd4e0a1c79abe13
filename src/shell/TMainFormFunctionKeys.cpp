// The main window's share of the console's keyboard side: the wake-up, recall and volume dialogs in the
// window factory for their keys, and the function keys F1..F12 - each bound to one console function of
// the settings ("Btts"): the function's menu item takes the key as its shortcut, and the key's soft key
// on the bar below the window area shows the function's name and runs the item. The function-key form
// edits the settings dialog's copy of the codes; the keys are applied again whenever the settings are
// taken over and at every link-up.
#include "console/FunctionKeyHost.h"
#include "console/FunctionKeys.h"
#include "console/TDesp.h"
#include "console/TFacilidades.h"
#include "console/TPrgTecla.h"
#include "console/TRechama.h"
#include "console/TVolume.h"
#include "link/PabxLink.h"
#include "shell/TCfg_Ini.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace rudavi {

namespace {

// The function-key form's view of the main window: the menu items of the function table.
class MainWindowFunctionKeys : public FunctionKeyHost {
public:
    explicit MainWindowFunctionKeys(TMainForm& form) : form_(form) {}
    bool LinkOnLine() const override {
        const PabxLink* link = form_.CurrentLink();
        return link && link->onLine;
    }
    QString FunctionCaption(int function) const override {
        const QAction* item = Item(function);
        return item ? item->text() : QString();
    }
    bool FunctionAvailable(int function) const override {
        const QAction* item = Item(function);
        return item && item->isVisible() && item->isEnabled();
    }

private:
    QAction* Item(int function) const {
        if (function < 0 || function >= function_keys::kFunctionCount) return nullptr;
        return form_.MenuItem(QString::fromLatin1(function_keys::kFunctionItems[function]));
    }
    TMainForm& form_;
};

} // namespace

// lang-texts: Facilidades 34..38, 87..90, GMss 1, 2, 31..33, DHora 3, Senha 5
void TMainForm::RegisterKeyDialogs() {
    const auto texts = [this](int number, LangSection section) {
        return langText_ ? langText_->GetLangText(number, section) : QString();
    };
    const auto queue = [this]() -> FacilityQueue& { return consolePart_->Facilities(); };
    windowFactory_.RegisterDialog(ModalDialog::Desp, [this, texts, queue](QWidget* parent) {
        // The facilities window's wake-up time is the one the operator last saw or set.
        const QString time = consolePart_->Facilidades().EBdespertador->text();
        return std::make_unique<TDesp>(consolePart_->Host(), queue, texts, prompts_, time, parent);
    });
    windowFactory_.RegisterDialog(ModalDialog::Rechama, [this, texts, queue](QWidget* parent) {
        return std::make_unique<TRechama>(consolePart_->Host(), queue, texts, parent);
    });
    windowFactory_.RegisterDialog(ModalDialog::Volume, [this, texts](QWidget* parent) {
        return std::make_unique<TVolume>(consolePart_->Host(), texts, parent);
    });
}

// lang-texts: Teclas 0..36
void TMainForm::ApplyFunctionKeyShortcuts() {
    for (const char* name : function_keys::kFunctionItems)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) item->setShortcut(QKeySequence());
    for (int k = 0; k < kSoftKeyCount && k < function_keys::kKeyCount; ++k) {
        QPushButton* key = softKeys_[k];
        disconnect(softKeyClicks_[k]);
        const int function = function_keys::FunctionOfCode(settings_.Btts[k]);
        QAction* item =
            function >= 0 ? MenuItem(QString::fromLatin1(function_keys::kFunctionItems[function])) : nullptr;
        if (!item) {
            key->setText(QString());
            continue;
        }
        key->setText(langText_ ? langText_->GetLangText(function, LangSection::Teclas) : QString());
        // A disabled item does nothing, from its key or its soft key, until it is enabled.
        softKeyClicks_[k] = connect(key, &QPushButton::clicked, item, &QAction::trigger);
        item->setShortcut(QKeySequence(Qt::Key(Qt::Key_F1 + k)));
        // The key works wherever the focus is in the window, whether the item's menu is open or not.
        addAction(item);
    }
}

void TMainForm::RefreshFunctionKeys() {
    // What the function-key form would store if it were made and left untouched.
    settings_.Btts = function_keys::KeptKeyCodes(settings_.Btts);
    ApplyFunctionKeyShortcuts();
}

bool TMainForm::EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts) {
    MainWindowFunctionKeys host(*this);
    // The form belongs to the settings dialog whose button opens it.
    QWidget* owner = settingsDialog_ ? static_cast<QWidget*>(settingsDialog_.get()) : this;
    TPrgTecla form(
        host, btts,
        [this](int number, LangSection section) {
            return langText_ ? langText_->GetLangText(number, section) : QString();
        },
        owner);
    form.SetCaptions();
    const bool accepted = RunModal(form) == QDialog::Accepted;
    // The default sets change the codes at once, also when the form is then cancelled.
    return accepted || form.DefaultsStored();
}

} // namespace rudavi
