/*
 * Settings dialog that builds its controls at fixed places and fills them from the host's settings
 * at each showing that is not a restore from the task bar. It then enables them by the network
 * role and by whether a link is on line. Entry gathers the controls over a copy of the host's
 * settings, and OK hands that copy to SettingsAcceptance, which decides whether the dialog closes.
 * Model and language choices act on the host at once. Colours and function keys are held in cores_
 * and btts_ until OK. Every way of closing refreshes the main status bar.
 */
#include "shell/TCfg_Ini.h"

#include "link/EnumSerialPorts.h"
#include "link/PabxLink.h"
#include "settings/ProgramName.h"
#include "settings/TIniFile.h"
#include "shell/SettingsAcceptance.h"
#include "shell/TModemDlg.h"
#include "shell/TSerialComboBox.h"
#include "shell/TTesteLoop.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>

namespace rudavi {

namespace {

// The maximum length of both the network port edit and the billing port edit.
constexpr int kPortDigits = 5;

// Colours are kept in the Windows layout: red in the low byte, then green, then blue.
QColor ColourOf(uint32_t value) {
    // The low byte is red, the next green, the third blue, and the top byte is ignored: 0x00804020
    // gives red 0x20, green 0x40, blue 0x80.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The inverse of ColourOf. Alpha is dropped, so the top byte of the result is always zero.
uint32_t ValueOf(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

// The colour sample reports a click on it to the dialog.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}
    // Only a left-button release counts, and it is consumed so the label does not also handle it.
    // Every other event passes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            onClick_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick_;
};

} // namespace

// The default PickColour returns nullopt when the colour dialog is cancelled, because getColor
// then gives an invalid colour. The default RunModal runs a dialog with exec and returns its
// result.
TCfg_Ini::TCfg_Ini(SettingsDialogHost& host, Prompts& prompts, QWidget* parent, Making making)
    : QDialog(parent), host_(host), prompts_(prompts), making_(making) {
    setObjectName(QStringLiteral("Cfg_Ini"));
    PickColour = [this](const QColor& start) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start, this);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    RunModal = [](QDialog& dialog) { return dialog.exec(); };
    // BuildControls must come first: FormCreate fills and captions the controls it makes.
    BuildControls();
    FormCreate();
}

TCfg_Ini::~TCfg_Ini() = default;

void TCfg_Ini::BuildControls() {
    // The captions are the language file's (ApplyLanguage); the form is built without them.
    setFixedSize(469, 343);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // Each control is made on its parent, named as in the form and placed.
    const auto make = [](auto* w, const char* name, int left, int top, int width, int height) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(left, top, width, height);
        return w;
    };

    Bevel1 = make(new QFrame(this), "Bevel1", 0, 0, 466, 311);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Raised);

    Button1 = make(new QPushButton(this), "Button1", 296, 316, 80, 25);
    Button1->setDefault(true);
    Button2 = make(new QPushButton(this), "Button2", 384, 316, 80, 25);

    GroupBox1 = make(new QGroupBox(this), "GroupBox1", 6, 1, 217, 113);
    Label2 = make(new QLabel(GroupBox1), "Label2", 8, 22, 60, 21);
    PabxBox = make(new QComboBox(GroupBox1), "PabxBox", 72, 20, 137, 23);
    Label6 = make(new QLabel(GroupBox1), "Label6", 8, 52, 60, 21);
    LangBox = make(new QComboBox(GroupBox1), "LangBox", 72, 50, 137, 23);
    PopUpCheck = make(new QCheckBox(GroupBox1), "PopUpCheck", 8, 82, 201, 21);

    GroupBox2 = make(new QGroupBox(this), "GroupBox2", 6, 116, 217, 129);
    Label3 = make(new QLabel(GroupBox2), "Label3", 8, 24, 60, 21);
    SerialComboBox1 = make(new TSerialComboBox(GroupBox2), "SerialComboBox1", 72, 22, 137, 23);
    Label4 = make(new QLabel(GroupBox2), "Label4", 8, 56, 60, 21);
    // The baud box and its label start disabled, and nothing in this dialog enables them. The box
    // only shows and returns the stored baud rate.
    Label4->setEnabled(false);
    SerialComboBox2 = make(new TSerialComboBox(GroupBox2), "SerialComboBox2", 72, 54, 137, 23);
    SerialComboBox2->setEnabled(false);
    Button5 = make(new QPushButton(GroupBox2), "Button5", 72, 92, 137, 25);

    GroupBox3 = make(new QGroupBox(this), "GroupBox3", 6, 248, 217, 56);
    Panel1 = make(new QLabel(GroupBox3), "Panel1", 8, 24, 20, 20);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setCursor(Qt::PointingHandCursor);
    // The filter is parented to Panel1, so it is deleted together with the label.
    Panel1->installEventFilter(new ClickFilter(Panel1, [this] { Panel1Click(); }));
    ComboBox1 = make(new QComboBox(GroupBox3), "ComboBox1", 36, 22, 173, 23);

    GroupBox4 = make(new QGroupBox(this), "GroupBox4", 228, 1, 234, 245);
    ComRede = make(new QCheckBox(GroupBox4), "ComRede", 8, 18, 218, 21);
    // These checks are only the form's initial state: LoadControls sets both from the settings
    // before the dialog is used.
    ComRede->setChecked(true);
    Client = make(new QRadioButton(GroupBox4), "Client", 8, 42, 90, 21);
    Client->setChecked(true);
    Label5 = make(new QLabel(GroupBox4), "Label5", 110, 42, 60, 19);
    Edit1 = make(new QLineEdit(GroupBox4), "Edit1", 180, 40, 46, 21);
    Edit1->setMaxLength(3);
    Server = make(new QRadioButton(GroupBox4), "Server", 8, 68, 90, 21);
    Label7 = make(new QLabel(GroupBox4), "Label7", 110, 68, 60, 19);
    // A TCP port has up to five digits (1..65535).
    Port = make(new QLineEdit(GroupBox4), "Port", 180, 66, 46, 21);
    Port->setMaxLength(kPortDigits);
    Label1 = make(new QLabel(GroupBox4), "Label1", 8, 96, 70, 19);
    Host = make(new QLineEdit(GroupBox4), "Host", 80, 94, 146, 21);
    CheckBox2 = make(new QCheckBox(GroupBox4), "CheckBox2", 8, 122, 218, 21);
    CheckBox1 = make(new QCheckBox(GroupBox4), "CheckBox1", 8, 146, 218, 21);
    Tarifador = make(new QCheckBox(GroupBox4), "Tarifador", 8, 170, 218, 21);
    Label8 = make(new QLabel(GroupBox4), "Label8", 110, 194, 60, 19);
    PortaTarifador = make(new QLineEdit(GroupBox4), "PortaTarifador", 180, 192, 46, 21);
    PortaTarifador->setMaxLength(kPortDigits);
    Button6 = make(new QPushButton(GroupBox4), "Button6", 8, 216, 218, 25);

    GroupBox5 = make(new QGroupBox(this), "GroupBox5", 228, 248, 118, 56);
    Button3 = make(new QPushButton(GroupBox5), "Button3", 8, 22, 102, 25);
    GroupBox6 = make(new QGroupBox(this), "GroupBox6", 349, 248, 113, 56);
    Button4 = make(new QPushButton(GroupBox6), "Button4", 8, 22, 97, 25);

    connect(Button1, &QPushButton::clicked, this, &TCfg_Ini::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCfg_Ini::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCfg_Ini::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TCfg_Ini::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TCfg_Ini::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TCfg_Ini::Button6Click);
    // activated is emitted only for the user's choice, not for setCurrentIndex, so filling the
    // boxes from the settings never acts on the host.
    connect(PabxBox, qOverload<int>(&QComboBox::activated), this, &TCfg_Ini::PabxBoxChange);
    connect(LangBox, qOverload<int>(&QComboBox::activated), this, &TCfg_Ini::LangBoxChange);
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, &TCfg_Ini::ComboBox1Change);
    // textEdited, not textChanged: the program's own setText, in LoadControls and in Edit1Change
    // itself, does not run the handler again.
    connect(Edit1, &QLineEdit::textEdited, this, &TCfg_Ini::Edit1Change);
    // A box checked by the program runs its rules just as the user's click does.
    connect(ComRede, &QCheckBox::toggled, this, &TCfg_Ini::ComRedeClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &TCfg_Ini::ComRedeClick);
    connect(Tarifador, &QCheckBox::toggled, this, &TCfg_Ini::TarifadorClick);
    // Both radio buttons emit toggled on a change, one unchecked and one checked. Only the newly
    // checked one runs its rules, so each change of role runs them once.
    connect(Client, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) ClientClick();
    });
    connect(Server, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) ServerClick();
    });
}

// A new lister refreshes the port list, and the port is shown again because ShowSerialPort may
// propose a port from that list.
void TCfg_Ini::SetPortLister(std::function<QStringList()> lister) {
    SerialComboBox1->SetPortLister(std::move(lister));
    SerialComboBox1->SetSerialProperty(cpPort);
    ShowSerialPort(host_.Settings());
}

void TCfg_Ini::ShowSerialPort(const StationSettings& settings) {
    // A new station (no settings file yet, the default port) is offered a port this PC has: the default
    // "COM1" of older installations is often no port at all here (a PC with only a USB adapter). The
    // port of a station that is set up, "COMn" included, is shown as it stands.
    const bool named = settings.SerialPort != StationSettings{}.SerialPort ||
                       QFileInfo::exists(StationSettings::FileName(host_.Folder()));
    SerialComboBox1->SetText(named ? settings.SerialPort
                                   : ProposedSerialPort(SerialComboBox1->Select().Items()));
}

// ---- creation and showing -------------------------------------------------------------------------

void TCfg_Ini::FormCreate() {
    // Setting a serial property may throw. Catching here lets creation go on to load the controls.
    try {
        SerialComboBox1->SetSerialProperty(cpPort);
        SerialComboBox2->SetSerialProperty(cpBaudRate);
    } catch (const std::exception&) {
        // A port list that cannot be read leaves the list empty; the stored port is still shown.
    }
    LoadControls(host_.Settings());
    // At creation only the server role enables the station-table button; FormShow works this out
    // again at each showing.
    Button6->setEnabled(Server->isChecked());
    // KeepHost only captions the controls from the language texts already open. The language file
    // is not reopened, the function keys and menus are not refreshed and the status bar is left
    // alone.
    if (making_ == Making::KeepHost) {
        ApplyCaptions();
        return;
    }
    ApplyLanguage();
    UpdateMainStatusBar();
}

void TCfg_Ini::LoadControls(const StationSettings& settings) {
    {
        const QSignalBlocker quiet(PabxBox);
        PabxBox->clear();
        PabxBox->addItems(StationSettings::ModelNames());
        // A model outside 0..kModelCount-1 leaves no model selected. Entry then gives -1, which
        // PabxBoxChange ignores.
        PabxBox->setCurrentIndex(
            settings.Pabx >= 0 && settings.Pabx < StationSettings::kModelCount ? settings.Pabx : -1);
    }
    {
        const QSignalBlocker quiet(LangBox);
        LangBox->clear();
        LangBox->addItems(LangText::LanguageNames(host_.Folder()));
        LangBox->setCurrentIndex(settings.LanguageIndex(LangBox->count()));
    }
    Edit1->setText(settings.Id);
    CheckBox1->setChecked(settings.Bilhet);
    CheckBox2->setChecked(settings.AbrirCom);
    Tarifador->setChecked(settings.Tarifador);
    ComRede->setChecked(settings.Rede);
    Host->setText(settings.Host);
    Port->setText(settings.Port);
    PortaTarifador->setText(settings.PortaTarifador);
    PopUpCheck->setChecked(settings.Popup);
    // The role the settings give: with the network off the station is the server station, whatever
    // "Server" says (the network rules check Server then, but they do not run while the network box is
    // locked by a link on line).
    (settings.Server || !settings.Rede ? Server : Client)->setChecked(true);
    ShowSerialPort(settings);
    SerialComboBox2->SetText(settings.Baud);
    cores_ = settings.Cores;
    btts_ = settings.Btts;
    // The colour list is still empty before ApplyCaptions first fills it. Then the index is -1,
    // and the sample shows the first colour anyway.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    PaintSample(cores_[0]);
}

StationSettings TCfg_Ini::Entry() const {
    // Starting from the host's settings keeps every field the dialog does not show. Pabx and
    // Language are -1 when nothing is selected in their boxes.
    StationSettings entry = host_.Settings();
    entry.Pabx = PabxBox->currentIndex();
    entry.Language = LangBox->currentIndex();
    entry.Id = Edit1->text();
    entry.Bilhet = CheckBox1->isChecked();
    entry.AbrirCom = CheckBox2->isChecked();
    entry.Tarifador = Tarifador->isChecked();
    entry.Rede = ComRede->isChecked();
    entry.Host = Host->text();
    entry.Server = Server->isChecked();
    entry.Port = Port->text();
    entry.PortaTarifador = PortaTarifador->text();
    entry.Popup = PopUpCheck->isChecked();
    entry.SerialPort = SerialComboBox1->Text();
    entry.Baud = SerialComboBox2->Text();
    entry.Cores = cores_;
    entry.Btts = btts_;
    return entry;
}

bool TCfg_Ini::OffLine() {
    const PabxLink* link = host_.CurrentLink();
    // No link object counts as off line.
    return !link || !link->OnLine();
}

void TCfg_Ini::SetEnabledWithLabel(QWidget* control, QLabel* label, bool enabled) {
    control->setEnabled(enabled);
    if (label) label->setEnabled(enabled);
}

void TCfg_Ini::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is not a new showing: the edits stay.
    if (!event->spontaneous()) FormShow();
}

void TCfg_Ini::FormShow() {
    const StationSettings& settings = host_.Settings();
    // Each showing starts from the settings in force: what a cancelled showing changed is gone.
    LoadControls(settings);
    // While InFormShow is set, TarifadorClick returns at once. It runs through ComRedeClick and
    // through toggled signals, so without this it would override the billing-port enabling set
    // below until the end of the showing.
    InFormShow = 1;
    // The configuration editors' options write "id" too: it is read again from the file.
    Edit1->setText(TIniFile(StationSettings::FileName(host_.Folder()))
                       .ReadString(QStringLiteral("CFG"), QStringLiteral("id"), QStringLiteral("9")));
    colorsChanged_ = false;
    const bool offLine = OffLine();
    const bool master = settings.IsServerStation();
    // The modem button needs the server station, no modem call in progress and no link on line.
    Button4->setEnabled(master && !host_.ModemMode() && offLine);
    Client->setEnabled(offLine);
    Server->setEnabled(offLine);
    Label1->setEnabled(offLine && !master);
    Host->setEnabled(offLine && !master);
    CheckBox1->setEnabled(master);
    Tarifador->setEnabled(master);
    SetEnabledWithLabel(PortaTarifador, Label8,
                        Tarifador->isEnabled() && Tarifador->isChecked() && ComRede->isChecked());
    ComRedeClick();
    InFormShow = 0;
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    PaintSample(cores_[0]);
    SetEnabledWithLabel(PabxBox, Label2, offLine);

    const PabxLink* link = host_.CurrentLink();
    // With a link on line at an address other than kListeningAddress, the role, network and port
    // controls are locked, and only the rest of the form stays editable.
    if (link && link->OnLine() && link->OwnAddress() != kListeningAddress) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{ComRede, Client, Server, Label5, Edit1, Label7, Port, Label1,
                                             Host, Label3, SerialComboBox1, Button5})
            w->setEnabled(false);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{ComRede, Label3, SerialComboBox1, Button5})
            w->setEnabled(true);
        // The role's own rules run again now that the network controls are enabled.
        if (Client->isChecked())
            ClientClick();
        else
            ServerClick();
    }
    // This overrides the role rules above: billing is offered only with the network on and the
    // server role chosen.
    Tarifador->setEnabled(ComRede->isChecked() && Server->isChecked());
    TarifadorClick();
    // What an OK is compared with: an OK that changes none of it is always accepted.
    shownEntry_ = Entry();
}

// ---- OK, Cancel, close ----------------------------------------------------------------------------

void TCfg_Ini::Button1Click() {
    const StationSettings entry = Entry();
    // The network checks cover what the user can change now, and only when the OK changes something.
    const bool changed = !shownEntry_ || entry != *shownEntry_;
    SettingsAcceptance::NetworkChecks checks;
    checks.host = changed && Host->isEnabled();
    checks.networkPort = changed && Port->isEnabled();
    checks.billingPort = changed && PortaTarifador->isEnabled();
    SettingsAcceptance acceptance(host_, prompts_);
    const SettingsAcceptance::Outcome outcome = acceptance.Accept(entry, colorsChanged_, checks);
    // The port edit takes the text the acceptance returns, whether or not it accepted.
    Port->setText(outcome.portText);
    // accept ends in done, which refreshes the main status bar. A refusal leaves the dialog open
    // with the user's edits.
    if (outcome.accepted) accept();
}

void TCfg_Ini::Button2Click() {
    reject();
}

void TCfg_Ini::done(int result) {
    // done is reached by accept, reject and the close box alike, so FormClose runs for each of
    // them.
    QDialog::done(result);
    FormClose();
}

void TCfg_Ini::FormClose() {
    UpdateMainStatusBar();
}

void TCfg_Ini::UpdateMainStatusBar() {
    SettingsAcceptance::UpdateMainStatusBar(host_.Settings(), host_);
}

// ---- choices that act at once ---------------------------------------------------------------------

void TCfg_Ini::PabxBoxChange() {
    const int index = PabxBox->currentIndex();
    // -1 means no model is selected, and nothing changes.
    if (index < 0) return;
    // The model limits and the stored model change on the host at once, before OK. Cancelling the
    // dialog does not restore them.
    host_.SetPabxModel(StationSettings::ModelCodeOfIndex(index));
    host_.Settings().Pabx = index;
}

void TCfg_Ini::LangBoxChange() {
    ApplyLanguage();
    // ApplyLanguage runs even with no selection (-1). The stored language changes only for a real
    // choice.
    if (LangBox->currentIndex() >= 0) host_.Settings().Language = LangBox->currentIndex();
}

void TCfg_Ini::ApplyLanguage() {
    // The texts are reopened before anything reads them, so the captions, the function keys and
    // the main menu all come from the new language file.
    host_.OpenLanguageFile(LangBox->currentIndex());
    ApplyCaptions();
    host_.RefreshFunctionKeys();
    host_.TranslateMainMenu();
}

void TCfg_Ini::ApplyCaptions() {
    const LangText& texts = host_.Lang();
    // Every caption is the language file's, the fixed ones of the form included, so that another
    // language file shows no Portuguese word; the port's label is the network port's "Porta:".
    setWindowTitle(kProgramCaption + QStringLiteral(" - ") + texts.GetLangText(45, LangSection::IniCfg));
    Button1->setText(texts.GetLangText(1, LangSection::GMss));
    Button2->setText(texts.GetLangText(2, LangSection::GMss));
    GroupBox1->setTitle(texts.GetLangText(41, LangSection::IniCfg));
    Label2->setText(texts.GetLangText(42, LangSection::IniCfg));
    GroupBox2->setTitle(texts.GetLangText(43, LangSection::IniCfg));
    Label3->setText(texts.GetLangText(4, LangSection::Net));
    Label4->setText(texts.GetLangText(44, LangSection::IniCfg));
    Button5->setText(texts.GetLangText(30, LangSection::IniCfg));
    GroupBox3->setTitle(texts.GetLangText(0, LangSection::IniCfg));
    {
        const QSignalBlocker quiet(ComboBox1);
        // Refilling the colour list resets the choice to the first colour, and the sample is
        // repainted for it below.
        ComboBox1->clear();
        // lang-texts: IniCfgCores 1..24
        for (int entry = 0; entry < StationSettings::kColourCount; ++entry)
            ComboBox1->addItem(texts.GetLangText(entry + 1, static_cast<int>(LangSection::IniCfgCores)));
        ComboBox1->setCurrentIndex(0);
    }
    PaintSample(cores_[0]);
    GroupBox4->setTitle(texts.GetLangText(23, LangSection::IniCfg));
    Label5->setText(texts.GetLangText(24, LangSection::IniCfg));
    CheckBox1->setText(texts.GetLangText(25, LangSection::IniCfg));
    CheckBox2->setText(texts.GetLangText(36, LangSection::IniCfg));
    ComRede->setText(texts.GetLangText(37, LangSection::IniCfg));
    Server->setText(texts.GetLangText(1, LangSection::Net));
    Client->setText(texts.GetLangText(0, LangSection::Net));
    Label1->setText(texts.GetLangText(3, LangSection::Net));
    Label7->setText(texts.GetLangText(4, LangSection::Net));
    GroupBox5->setTitle(texts.GetLangText(27, LangSection::IniCfg));
    Button3->setText(texts.GetLangText(28, LangSection::IniCfg));
    GroupBox6->setTitle(texts.GetLangText(29, LangSection::IniCfg));
    Button4->setText(texts.GetLangText(28, LangSection::IniCfg));
    Button6->setText(texts.GetLangText(35, LangSection::IniCfg));
    Tarifador->setText(texts.GetLangText(38, LangSection::IniCfg));
    Label8->setText(texts.GetLangText(4, LangSection::Net));
    PopUpCheck->setText(texts.GetLangText(39, LangSection::IniCfg));
    // Each label is sized to its new text and ends 10 pixels left of its edit, clamped at x 0.
    // Example: an edit at x 180 and a label 60 wide put the label at 110.
    PlaceLabelLeftOf(Label5, Edit1);
    PlaceLabelLeftOf(Label7, Port);
    PlaceLabelLeftOf(Label8, PortaTarifador);
    Label6->setText(texts.GetLangText(63, LangSection::GMss));
    ComRedeClick();
}

void TCfg_Ini::PlaceLabelLeftOf(QLabel* label, QWidget* edit) {
    label->adjustSize();
    label->move(std::max(0, edit->x() - label->width() - 10), label->y());
}

void TCfg_Ini::ComboBox1Change() {
    const int entry = ComboBox1->currentIndex();
    // An index outside the colour table leaves the sample as it was.
    if (entry >= 0 && entry < StationSettings::kColourCount) PaintSample(cores_[entry]);
}

void TCfg_Ini::PaintSample(uint32_t colour) {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, ColourOf(colour));
    Panel1->setPalette(palette);
}

void TCfg_Ini::Panel1Click() {
    // The views are redrawn at the next OK even when the picker is cancelled.
    colorsChanged_ = true;
    const std::optional<QColor> chosen = PickColour(Panel1->palette().color(QPalette::Window));
    if (!chosen) return;
    const int entry = ComboBox1->currentIndex();
    // The colour list may be empty or have no selection; the chosen colour is then dropped.
    if (entry < 0 || entry >= StationSettings::kColourCount) return;
    // The colour is kept only in cores_. It reaches the settings through Entry when OK is
    // accepted.
    cores_[entry] = ValueOf(*chosen);
    PaintSample(cores_[entry]);
}

void TCfg_Ini::Edit1Change() {
    const QString digits = SettingsAcceptance::DigitsOnly(Edit1->text());
    // The text is replaced only when DigitsOnly changes it. The cursor goes to the end either way.
    if (digits != Edit1->text()) Edit1->setText(digits);
    Edit1->setCursorPosition(digits.size());
}

// ---- network and role rules -----------------------------------------------------------------------

void TCfg_Ini::ComRedeClick() {
    // The rules do nothing while the network box is disabled, which FormShow does when a link is
    // on line.
    if (!ComRede->isEnabled()) return;
    // Checking Server emits toggled, which runs ServerClick, which calls this method again. The
    // inner call finds Server already checked, sets it without a signal and applies the rules. The
    // outer call then applies them once more.
    if (!ComRede->isChecked()) Server->setChecked(true);
    const bool network = ComRede->isChecked();
    Client->setEnabled(network);
    Server->setEnabled(network);
    SetEnabledWithLabel(Port, Label7, network);
    Host->setEnabled(network && Client->isChecked());
    const bool server = network && Server->isChecked() && Server->isEnabled();
    Button6->setEnabled(server);
    Tarifador->setEnabled(server);
    TarifadorClick();
}

void TCfg_Ini::ClientClick() {
    // The network rules run first, and the client role then overrides them: the host becomes
    // editable and every server-only control is disabled.
    ComRedeClick();
    Label1->setEnabled(true);
    Host->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, Tarifador, PortaTarifador, Label8, Button4,
                                                      Button6, Edit1, Label5})
        w->setEnabled(false);
}

void TCfg_Ini::ServerClick() {
    ComRedeClick();
    Label1->setEnabled(false);
    Host->setEnabled(false);
    CheckBox1->setEnabled(true);
    Tarifador->setEnabled(true);
    // The billing port is open only when billing is checked and the network is on.
    SetEnabledWithLabel(PortaTarifador, Label8, Tarifador->isChecked() && ComRede->isChecked());
    Button6->setEnabled(true);
    // A modem call that is being set up has no link object yet: it counts as on line here, or the
    // button would start a second call on the port in use.
    Button4->setEnabled(OffLine() && !host_.ModemMode());
    Edit1->setEnabled(true);
    Label5->setEnabled(true);
}

void TCfg_Ini::TarifadorClick() {
    // This is skipped during FormShow, which sets the billing port itself.
    if (InFormShow) return;
    SetEnabledWithLabel(PortaTarifador, Label8, Tarifador->isChecked() && ComRede->isChecked());
}

// ---- windows opened from the dialog ---------------------------------------------------------------

void TCfg_Ini::Button3Click() {
    // The form edits a copy, so a cancelled function-key form leaves btts_ untouched.
    auto keys = btts_;
    if (host_.EditFunctionKeys(keys, *this)) btts_ = keys;
}

void TCfg_Ini::Button4Click() {
    bool confirmed = false;
    {
        // The modem dialog is destroyed at the end of this block, before the dial window is shown.
        TModemDlg dialog(host_.Folder(), host_.Lang(), prompts_, host_.Modem(), this);
        confirmed = RunModal(dialog) == QDialog::Accepted;
    }
    if (!confirmed) return;
    // lang-texts: Modem 14
    host_.ShowDialWindow(host_.Lang().GetLangText(14, static_cast<int>(LangSection::Modem)));
    // The call is under way: the settings are stored and the dialog closes as with OK.
    Button1Click();
}

void TCfg_Ini::Button5Click() {
    // A second click does nothing while loopTestForm_ is set.
    if (loopTestForm_) return;
    // The test uses the port typed in the box, not the stored one. The form is parented to the
    // dialog.
    loopTestForm_ = new TTesteLoop(host_.ComPort(), SerialComboBox1->Text(), host_.Lang(), prompts_, this);
    // PrepareLoopTest, when set, gets the form before Start runs.
    if (PrepareLoopTest) PrepareLoopTest(*loopTestForm_);
    loopTestForm_->Start();
}

void TCfg_Ini::Button6Click() {
    // Only a cancelled station table puts the role back to client, and checking Client runs
    // ClientClick. NotOpened and Confirmed leave the role as it is.
    if (host_.OpenStationTable() == SettingsDialogHost::StationTableResult::Cancelled)
        Client->setChecked(true);
}

} // namespace rudavi
