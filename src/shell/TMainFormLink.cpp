// The main window's side of the link to the exchange: the link's control and the link's view of the
// window made from the window's parts, the menus, status images and hook key that show the link's
// state, and the configuration saved when the link closes.
#include "link/ConsoleNetwork.h"
#include "link/E2promTransfer.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowNetwork.h"
#include "shell/MainWindowSockets.h"
#include "shell/MainWindowVoiceMessages.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"
#include "shell/TTextReport.h"
#include "shell/TrayPictures.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <iterator>

namespace rudavi {

namespace {

// Pictures of the main image list used for the link's state (the status events' own: StateTables.h).
constexpr int kHookOnImage = 22;
// SetHookState gives the hook button this image index when the hook state is nonzero, and
// kHookOnImage when it is zero.
constexpr int kHookOffImage = 31;

// Menu items enabled when the link comes up, and disabled when it goes.
constexpr const char* kLinkUpItems[] = {
    "TodosodTroncos1", "TodosRamais1",    "TodosGrupos1", "TodosFeixes1", "TroncosporFeixe1",
    "RamaisporGrupo1", "JanelasPadroes1", "Mensagens1",   "TileH1",       "TileV1",
    "Cascade1",        "FechaTudo1",      "Default1",     "Funes1",       "faciliades1",
    "discagem1",       "bilhetagem1",     "Jan1",         "Agenda1",
};
// UpdateServiceMenus enables these only on the attendant station; each of them is also in
// kLinkDownItems, so they go off again when the link closes.
constexpr const char* kAttendantItems[] = {
    "LConfigurao1", "Gravaconfigurao1", "FiladoAtendedor1", "ConfiguraodoPabx1",
    "Relatrios1",   "mensagens2",       "Atcompu1",         "buscapessoa1",
    "rele1",        "rmovext1",         "Placas1",
};
// On the attendant station these are enabled only when the own address's extension code is 0, and
// are disabled otherwise.
constexpr const char* kOperatorCodeItems[] = {"noturno1", "trexec1", "tsttron1"};
// Enabled at link-up only on a station that is not the attendant's; each is also in
// kLinkDownItems.
constexpr const char* kExtensionItems[] = {"desvio1",  "sigame1", "conferenc1", "ausente1",
                                           "msgsaud1", "ouvecp1", "rocup1"};
// UpdateMenusForLinkState disables every item here when the link goes. The hook and refresh items
// (Gancho1, RestauraTela1) are switched off there on their own.
constexpr const char* kLinkDownItems[] = {
    "TodosodTroncos1",   "TodosRamais1",    "TodosGrupos1", "FiladoAtendedor1", "JanelasPadroes1",
    "TodosFeixes1",      "Placas1",         "TileH1",       "TileV1",           "Cascade1",
    "Default1",          "FechaTudo1",      "Funes1",       "Mensagens1",       "faciliades1",
    "ConfiguraodoPabx1", "mensagens2",      "Relatrios1",   "discagem1",        "LConfigurao1",
    "Gravaconfigurao1",  "Atcompu1",        "buscapessoa1", "ausente1",         "desvio1",
    "msgsaud1",          "noturno1",        "rele1",        "ouvecp1",          "rocup1",
    "sigame1",           "trexec1",         "tsttron1",     "rmovext1",         "conferenc1",
    "TroncosporFeixe1",  "RamaisporGrupo1",
};
// Keeps the list at its 37 names, so adding or dropping an item must change this count too.
static_assert(std::size(kLinkDownItems) == 37);

} // namespace

// ---- opening the link -----------------------------------------------------------------------------

// ---- the link's control ---------------------------------------------------------------------------

QFrame* TMainForm::BuildHeldCommandNotice(QWidget* parent) {
    // A strip in the colours of the style's tool tips, with the warning icon: it is seen at once, and
    // it takes the room of its text only while the exchange is not taking a command.
    auto* frame = new QFrame(parent);
    // Kept so ShowHeldCommand can show and hide the strip. The layout, icon and text below are
    // children of the frame and go with it.
    heldCommand_ = frame;
    frame->setObjectName(QStringLiteral("HeldCommand"));
    frame->setFrameShape(QFrame::StyledPanel);
    // Without auto-fill the frame would not paint its Window colour, and the tool-tip background
    // set below would not show.
    frame->setAutoFillBackground(true);
    QPalette colours = frame->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    frame->setPalette(colours);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 4, 6, 4);
    auto* icon = new QLabel(frame);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    // With long text wrapped over several lines, the icon stays beside the first line.
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    heldCommandText_ = new QLabel(frame);
    heldCommandText_->setObjectName(QStringLiteral("HeldCommandText"));
    heldCommandText_->setWordWrap(true);
    heldCommandText_->setTextFormat(Qt::PlainText);
    // The stretch of 1 gives the text all the width the icon leaves.
    row->addWidget(heldCommandText_, 1);
    // Hidden until ShowHeldCommand is given non-empty text.
    frame->setVisible(false);
    return frame;
}

// Needs BuildHeldCommandNotice to have run first, because both pointers it sets are used here
// without a check.
void TMainForm::ShowHeldCommand(const QString& text) {
    heldCommandText_->setText(text);
    // An empty text hides the strip, so clearing the notice also gives its room back.
    heldCommand_->setVisible(!text.isEmpty());
}

// Every part passed by dereference (notices_, shell_, langText_, dispatcher_, transfer_,
// voiceMessages_, networkPart_) must already exist, because the references are taken here.
void TMainForm::CreateLinkControl() {
    linkControl_ = std::make_unique<MainWindowLinkControl>(MainWindowLinkControl::Parts{
        .window = *this,
        .folder = folder_,
        .settings = settings_,
        .config = config_,
        .state = state_,
        .flags = flags_,
        .prompts = prompts_,
        .notices = *notices_,
        .texts = *shell_,
        .lang = *langText_,
        .dispatcher = *dispatcher_,
        .transfer = *transfer_,
        .transfers = {*transfer_, voiceMessages_->Windows()},
        .sockets = networkPart_->Sockets(),
        .networkState = *networkPart_,
        .network = networkPart_->Network(),
        .chrome = *this,
        .showViewsAtLinkUp =
            [this](bool redraw) {
                // The hunt-group boards are refreshed before the soft keys and the window
                // positions below.
                consolePart_->Console().RefreshHuntGroupBoards();
                // Only on a redraw are the current window positions saved, before
                // RestoreAllWindowPositions reads positions back.
                if (redraw) views_->SaveAllWindowPositions(false);
                // The soft keys take the shortcuts of the settings again.
                functionKeys_->RefreshFunctionKeys();
                // The monitoring windows open where they were left at the last close.
                views_->RestoreAllWindowPositions();
            },
        .closeWindows =
            [this](bool saveLayout) {
                tray_->SetTrayIconState(0, false);
                // The offer to save the configuration comes before the views are closed.
                configFiles_->OfferToSaveConfiguration();
                views_->CloseAllViews(saveLayout);
                consolePart_->LinkClosed();
                voiceMessages_->Windows().LinkClosed();
                // These two windows are closed only if they exist and are shown.
                if (post_ && post_->isVisible()) post_->close();
                if (mensagens_ && mensagens_->isVisible()) mensagens_->close();
                // Last of all, the menus, images and soft keys go to their link-down state.
                UpdateMenusForLinkState();
            },
    });
}

// tray_, consolePart_ and services_ must be made before this, since they are dereferenced.
void TMainForm::CreateShellServices() {
    shell_ = std::make_unique<MainWindowShellServices>(MainWindowShellServices::Parts{
        .settings = settings_,
        .tray = *tray_,
        .console = *consolePart_,
        .services = *services_,
        .noticeWindows = *this,
        .chrome = *this,
    });
}

// The model panel is written in both cases; only the station panel depends on shown.
void TMainForm::ShowStationPanels(bool shown) {
    statusPanels_[kModelPanel]->setText(settings_.ModelName());
    if (!shown) {
        statusPanels_[kStationPanel]->clear();
        return;
    }
    const TIniFile ini(StationSettings::FileName(folder_));
    // The panel shows "R. " followed by the id in the settings file's Cfg section, so an id of 205
    // reads "R. 205", and a missing id gives just "R. ".
    statusPanels_[kStationPanel]->setText(
        QStringLiteral("R. ") + ini.ReadString(QStringLiteral("Cfg"), QStringLiteral("id"), QString()));
}

void TMainForm::HideSoftKeys() {
    panel2_->setVisible(false);
}

// ---- the hook key ------------------------------------------------------------------------------------

void TMainForm::SetHookState(uint8_t state) {
    const PabxLink* link = linkControl_->Link();
    // With no link, or with service flag 2 clear, the hook state is not stored and the button
    // keeps its look.
    if (!link || !link->ServiceFlags()[2]) return;
    state_.hookState = state;
    if (QToolButton* button = ToolButton("ToolButton6")) {
        // A nonzero state shows the off-hook image and the stop icon; zero shows the on-hook image
        // and the play icon.
        const int image = state ? kHookOffImage : kHookOnImage;
        button->setProperty("imageIndex", image);
        button->setIcon(style()->standardIcon(state ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    }
}

// ---- status images and menus ----------------------------------------------------------------------

void TMainForm::DrawLinkStateIcon(LinkStateImage image, int icon) {
    const PabxLink* link = linkControl_->Link();
    // Unless the icon is kIconAlways, it is drawn only when a link exists that is on line or
    // belongs to a station that is not the serial master.
    if (icon != kIconAlways && !(link && (link->OnLine() || !IsSerialMaster()))) return;
    QLabel* label = StatusImage(image);
    label->setProperty("icon", icon);
    label->setPixmap(LinkStateIconPixmap(icon, palette().color(QPalette::Button)));
    label->setVisible(true);
    // A widget in a tool bar shows only while its action is visible, so the label is shown through
    // its action.
    for (QAction* action : toolBar_->actions())
        if (toolBar_->widgetForAction(action) == label) action->setVisible(true);
}

// The remote link's status image: icon 45, drawn whether or not the exchange's link is open.
void TMainForm::ShowInternetImage(bool shown) {
    // The pixmap is redrawn only when shown. The property is set to -1 when hidden, and on hide
    // only the action is hidden.
    if (shown) imageInternet_->setPixmap(LinkStateIconPixmap(kIconAlways, palette().color(QPalette::Button)));
    imageInternet_->setProperty("icon", shown ? kIconAlways : -1);
    for (QAction* action : toolBar_->actions())
        if (toolBar_->widgetForAction(action) == imageInternet_) action->setVisible(shown);
}

void TMainForm::HideLinkStateIcon(LinkStateImage image) {
    // Only the tool-bar action is hidden; the label keeps its pixmap and its "icon" property.
    QLabel* label = StatusImage(image);
    for (QAction* action : toolBar_->actions())
        if (toolBar_->widgetForAction(action) == label) action->setVisible(false);
}

QToolButton* TMainForm::ToolButton(const char* name) const {
    return toolBar_->findChild<QToolButton*>(QString::fromLatin1(name));
}

void TMainForm::SetItemEnabled(const char* name, bool enabled) {
    QAction* action = MenuItem(QString::fromLatin1(name));
    // A name with no menu item is ignored.
    if (!action) return;
    action->setProperty("linkEnabled", enabled);
    // The link state is remembered in "linkEnabled", but the item is enabled only once its "built"
    // property is true, so an item not yet built stays off.
    action->setEnabled(enabled && action->property("built").toBool());
}

void TMainForm::ShowImportOffReason(bool linkUp) {
    // The imports are off while the link is up; the menu says why when the pointer rests on them.
    QAction* item = MenuItem(QStringLiteral("Import1"));
    if (!item) return;
    // lang-texts: ImpBil 43
    item->setToolTip(linkUp ? langText_->GetLangText(43, LangSection::ImpBil) : QString());
    // The File menu must show tool tips, or the reason set on Import1 would never appear.
    if (QAction* file = MenuItem(QStringLiteral("arquivo1")); file && file->menu())
        file->menu()->setToolTipsVisible(true);
}

void TMainForm::UpdateServiceMenus() {
    const PabxLink* link = linkControl_->Link();
    // Without a link nothing changes.
    if (!link) return;
    const uint8_t own = link->OwnAddress();
    DrawLinkStateIcon(LinkStateImage::Image2, config_.IsNightService() ? kIconNightService : kIconDayService);
    if (config_.IsTrexecOn())
        DrawLinkStateIcon(LinkStateImage::Image3, kIconExecutiveTrunk);
    else
        HideLinkStateIcon(LinkStateImage::Image3);

    // The general reset, the firmware load and the imports are off while the link is up.
    for (const char* item : {"ResetGeral1", "cargadaflash1", "Import1"}) SetItemEnabled(item, false);
    ShowImportOffReason(true);
    for (const char* item : kLinkUpItems) SetItemEnabled(item, true);
    // The hook and refresh tool buttons follow their menu items.
    SetItemEnabled("Gancho1", true);
    SetItemEnabled("RestauraTela1", true);

    if (linkControl_->IsAttendantStation()) {
        for (const char* item : kAttendantItems) SetItemEnabled(item, true);
        // The operator items need this station's own address to have extension code 0.
        const bool operatorCode = config_.ExtensionCode(own) == 0;
        for (const char* item : kOperatorCodeItems) SetItemEnabled(item, operatorCode);
    } else {
        for (const char* item : kExtensionItems) SetItemEnabled(item, true);
    }

    panel2_->setVisible(true);
    // Showing the soft-key panel changes the window's layout, hence the resize.
    FormResize();
    toolBar_->update();
    // 0 when the own address is an active trunk-group attendant, otherwise 1.
    state_.notAttendant = config_.IsActiveTrunkGroupAttendant(own) ? 0 : 1;

    // A station that is not the serial master and has its remote link connected gets no facilities
    // window.
    if (!IsSerialMaster() && networkPart_->Network().IsRemoteLinkConnected())
        SetItemEnabled("faciliades1", false);
    // With service flag 2 clear, the network's servers and menus are dropped as well.
    if (link->ServiceFlags()[2] == 0) networkPart_->DropNetworkOnLinkLoss();
}

void TMainForm::UpdateMenusForLinkState() {
    // The firmware-load item is checked again, since the refusals depend on the link's state.
    flashLoader_->UpdateFlashLoadMenu();
    // While the link is down, the general reset is offered only to the serial master.
    SetItemEnabled("ResetGeral1", IsSerialMaster());
    panel2_->setVisible(false);
    for (LinkStateImage image :
         {LinkStateImage::Image2, LinkStateImage::Image3, LinkStateImage::Image4, LinkStateImage::Image5})
        HideLinkStateIcon(image);
    // The imports come back, and their tool tip is cleared.
    SetItemEnabled("Import1", true);
    ShowImportOffReason(false);
    SetItemEnabled("Gancho1", false);
    SetItemEnabled("RestauraTela1", false);
    for (const char* item : kLinkDownItems) SetItemEnabled(item, false);
}

// The firmware loader's command, over the link control's port (made after it, the image transfer and the
// exchange's utilities).
void TMainForm::CreateFlashLoader() {
    // linkControl_, transfer_, services_, langText_ and exchangeUtilities_ must exist before this,
    // since references to them are taken.
    flashLoader_ = std::make_unique<MainWindowFlashLoader>(MainWindowFlashLoader::Parts{
        .folder = folder_,
        .config = config_,
        .flags = flags_,
        .prompts = prompts_,
        .link = *linkControl_,
        .transfer = *transfer_,
        .services = *services_,
        .lang = *langText_,
        .files = fileDialogs_,
        .settings = settings_,
        .chrome = *this,
        .utilities = *exchangeUtilities_,
        .window = this,
    });
    // After this, the link control knows the loader made here.
    linkControl_->ConnectFlashLoader(*flashLoader_);
}

} // namespace rudavi
