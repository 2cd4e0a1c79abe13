#include "shell/MainWindowFunctionKeys.h"

#include "console/FunctionKeyHost.h"
#include "console/FunctionKeys.h"
#include "console/TDesp.h"
#include "console/TFacilidades.h"
#include "console/TPrgTecla.h"
#include "console/TRechama.h"
#include "console/TVolume.h"
#include "link/PabxLink.h"
#include "shell/MainWindowConsole.h"
#include "shell/WindowFactory.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace rudavi {

namespace {

// The function-key form's view of the main window: the menu items of the function table.
class FunctionKeyMenuItems : public FunctionKeyHost {
public:
    FunctionKeyMenuItems(const MainWindowServices& services, const MainWindowChrome& chrome)
        : services_(services), chrome_(chrome) {}
    bool LinkOnLine() const override {
        const PabxLink* link = services_.Link();
        return link && link->OnLine();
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
        return chrome_.MenuItem(QString::fromLatin1(function_keys::kFunctionItems[function]));
    }
    const MainWindowServices& services_;
    const MainWindowChrome& chrome_;
};

} // namespace

// lang-texts: Facilidades 34..38, 87..90, GMss 1, 2, 31..33, DHora 3, Senha 5
void MainWindowFunctionKeys::RegisterKeyDialogs() {
    const auto texts = parts_.services.Texts();
    MainWindowConsole& console = parts_.console;
    const auto queue = [&console]() -> FacilityQueue& { return console.Facilities(); };
    WindowFactory& factory = parts_.factory;
    factory.RegisterDialog(ModalDialog::Desp, [this, &console, texts, queue](QWidget* parent) {
        // The facilities window's wake-up time is the one the operator last saw or set.
        const QString time = console.Facilidades().EBdespertador->text();
        return std::make_unique<TDesp>(console.Host(), queue, texts, parts_.prompts, time, parent);
    });
    factory.RegisterDialog(ModalDialog::Rechama, [&console, texts, queue](QWidget* parent) {
        return std::make_unique<TRechama>(console.Host(), queue, texts, parent);
    });
    factory.RegisterDialog(ModalDialog::Volume, [&console, texts](QWidget* parent) {
        return std::make_unique<TVolume>(console.Host(), texts, parent);
    });
}

// lang-texts: Teclas 0..36
void MainWindowFunctionKeys::ApplyFunctionKeyShortcuts() {
    for (const char* name : function_keys::kFunctionItems)
        if (QAction* item = parts_.chrome.MenuItem(QString::fromLatin1(name)))
            item->setShortcut(QKeySequence());
    for (int k = 0; k < kSoftKeyCount && k < function_keys::kKeyCount; ++k) {
        QPushButton* key = parts_.softKeys[k];
        QObject::disconnect(softKeyClicks_[k]);
        const int function = function_keys::FunctionOfCode(parts_.settings.Btts[k]);
        QAction* item =
            function >= 0
                ? parts_.chrome.MenuItem(QString::fromLatin1(function_keys::kFunctionItems[function]))
                : nullptr;
        if (!item) {
            key->setText(QString());
            continue;
        }
        key->setText(parts_.services.Text(function, LangSection::Teclas));
        // A disabled item does nothing, from its key or its soft key, until it is enabled.
        softKeyClicks_[k] = QObject::connect(key, &QPushButton::clicked, item, &QAction::trigger);
        item->setShortcut(QKeySequence(Qt::Key(Qt::Key_F1 + k)));
        // The key works wherever the focus is in the window, whether the item's menu is open or not.
        parts_.window.addAction(item);
    }
}

void MainWindowFunctionKeys::RefreshFunctionKeys() {
    // What the function-key form would store if it were made and left untouched.
    parts_.settings.Btts = function_keys::KeptKeyCodes(parts_.settings.Btts);
    ApplyFunctionKeyShortcuts();
}

bool MainWindowFunctionKeys::EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts,
                                              QWidget& dialog) {
    FunctionKeyMenuItems host(parts_.services, parts_.chrome);
    TPrgTecla form(host, btts, parts_.services.Texts(), &dialog);
    form.SetCaptions();
    const bool accepted = parts_.services.RunModal(form) == QDialog::Accepted;
    // The default sets change the codes at once, also when the form is then cancelled.
    return accepted || form.DefaultsStored();
}

} // namespace rudavi
