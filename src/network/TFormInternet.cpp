/*
 * Shows a non-modal, always-on-top window, deleted when it closes, that opens or closes the remote
 * link through RemoteLinkSocket and stores its host, port and ID in the settings file. FormCreate
 * fills the fields from the settings once, at construction, and FormShow sets the texts on each
 * show. Button1 closes an open link, or opens one with the typed host and port and writes those
 * values back. Keys typed anywhere in the window are collected and compared with the stored help
 * sequence; typing it reveals Button3, which sends the host text as a proceed frame, and enables
 * Host.
 */
#include "network/TFormInternet.h"

#include "link/LinkNotices.h"

#include "link/NetMessageTypes.h"
#include "network/NetFrame.h"
#include "network/RemoteLinkSocket.h"
#include "settings/NetworkSettings.h"
#include "settings/TIniFile.h"
#include "widgets/ButtonRow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// The ID field takes at most 10 characters and the port at most 4, so the port never exceeds 9999.
constexpr int kIdLength = 10;
constexpr int kPortLength = 4;

} // namespace

TFormInternet::TFormInternet(RemoteLinkSocket& link, QString settingsFile, bool serverStation, Texts texts,
                             LinkNotices& notices, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), link_(link),
      settingsFile_(std::move(settingsFile)), serverStation_(serverStation), texts_(std::move(texts)),
      notices_(notices) {
    setObjectName(QStringLiteral("FormInternet"));
    // Every close path ends with the window deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    GroupBox4 = new QGroupBox(this);
    LabelID = new QLabel(GroupBox4);
    EditID = new QLineEdit(GroupBox4);
    EditID->setMaxLength(kIdLength);
    LabelHost = new QLabel(GroupBox4);
    Host = new QLineEdit(GroupBox4);
    LabelPorta = new QLabel(GroupBox4);
    Porta = new QLineEdit(GroupBox4);
    Porta->setMaxLength(kPortLength);
    Client = new QRadioButton(GroupBox4);
    Server = new QRadioButton(GroupBox4);
    // Only a default: FormCreate then checks the button for the station's role.
    Client->setChecked(true);
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{GroupBox4, "GroupBox4"},
                                                                 {LabelID, "LabelID"},
                                                                 {EditID, "EditID"},
                                                                 {LabelHost, "LabelHost"},
                                                                 {Host, "Host"},
                                                                 {LabelPorta, "LabelPorta"},
                                                                 {Porta, "Porta"},
                                                                 {Client, "Client"},
                                                                 {Server, "Server"}})
        widget->setObjectName(QString::fromLatin1(name));
    LabelID->setBuddy(EditID);
    LabelHost->setBuddy(Host);
    LabelPorta->setBuddy(Porta);

    auto* grid = new QGridLayout(GroupBox4);
    grid->addWidget(LabelID, 0, 0);
    grid->addWidget(EditID, 0, 1, 1, 2);
    grid->addWidget(LabelHost, 1, 0);
    grid->addWidget(Host, 1, 1, 1, 2);
    grid->addWidget(LabelPorta, 2, 0);
    grid->addWidget(Porta, 2, 1);
    auto* roles = new QHBoxLayout;
    roles->addWidget(Client);
    roles->addWidget(Server);
    grid->addLayout(roles, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Wide enough for 12 M's: the 10 characters plus a margin.
    EditID->setMinimumWidth(fontMetrics().horizontalAdvance(QString(kIdLength + 2, u'M')));
    Porta->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")));

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Hidden until the help sequence is typed.
    Button3->setVisible(false);
    auto* column = new QVBoxLayout(this);
    column->addWidget(GroupBox4);
    column->addLayout(ButtonRow({Button3}, {Button1, Button2}));

    connect(Button1, &QPushButton::clicked, this, &TFormInternet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormInternet::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormInternet::Button3Click);
    connect(Porta, &QLineEdit::textChanged, this, &TFormInternet::PortaChange);
    // Key preview: the window sees every key typed in its fields too.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    installEventFilter(this);
    // Run last, once every widget exists.
    FormCreate();
}

TFormInternet::~TFormInternet() = default;

// lang-texts: Net 6, 7
void TFormInternet::SetRemoteLinkControls(bool editable) {
    Button1->setText(texts_(editable ? 6 : 7, LangSection::Net));
    // The role buttons are never enabled: the role comes from serverStation_.
    Client->setEnabled(false);
    Server->setEnabled(false);
    for (QWidget* field :
         {static_cast<QWidget*>(LabelID), static_cast<QWidget*>(EditID), static_cast<QWidget*>(LabelPorta),
          static_cast<QWidget*>(Porta), static_cast<QWidget*>(LabelHost), static_cast<QWidget*>(Host)})
        field->setEnabled(editable);
}

void TFormInternet::FormCreate() {
    // The fields are editable only while the link is closed, and Button1's text follows that
    // state.
    SetRemoteLinkControls(!link_.Active());
    const RemoteLinkSettings settings = RemoteLinkSettings::Load(TIniFile(settingsFile_));
    (serverStation_ ? Server : Client)->setChecked(true);
    // The port is read from the server's key or the client's, by the station's role.
    Porta->setText(serverStation_ ? settings.PortaInternetServidor : settings.PortaInternetCliente);
    EditID->setText(settings.IDInternet);
    Host->setText(settings.HostInternet);
    // An empty sequence never matches, so Button3 then stays hidden.
    helpSequence_ = settings.SeqAjuda;
}

// lang-texts: IniCfg 23, Net 0, 1, 3, 4, 5, 12, GMss 6, 58
void TFormInternet::FormShow() {
    setWindowTitle(texts_(58, LangSection::GMss));
    GroupBox4->setTitle(texts_(23, LangSection::IniCfg));
    Client->setText(texts_(0, LangSection::Net));
    Server->setText(texts_(1, LangSection::Net));
    LabelHost->setText(texts_(3, LangSection::Net));
    LabelPorta->setText(texts_(4, LangSection::Net));
    LabelID->setText(texts_(5, LangSection::Net));
    Button2->setText(texts_(6, LangSection::GMss));
    Button3->setText(texts_(12, LangSection::Net));
    adjustSize();
}

void TFormInternet::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// lang-texts: Net 54
void TFormInternet::Button1Click() {
    // Closing leaves the fields editable, then the window closes as well.
    if (link_.Active()) {
        link_.Close();
        SetRemoteLinkControls(true);
    } else if (Host->text().trimmed().isEmpty()) {
        // Without a name there is no server to try: the user is told what is missing, where the
        // attempt would only fail with "cannot connect".
        notices_.ShowError(texts_(54, LangSection::Net), texts_(58, LangSection::GMss));
        Host->setFocus();
        return;
    } else {
        // PortaChange keeps only digits, and there are at most four, so the value fits quint16; an
        // empty field gives port 0.
        link_.Open(Host->text().trimmed(), static_cast<quint16>(Porta->text().toUInt()));
        SetRemoteLinkControls(false);
        // The settings are reloaded from the file so that other keys keep their values and only
        // these three change.
        RemoteLinkSettings settings = RemoteLinkSettings::Load(TIniFile(settingsFile_));
        settings.IDInternet = EditID->text();
        (serverStation_ ? settings.PortaInternetServidor : settings.PortaInternetCliente) = Porta->text();
        settings.HostInternet = Host->text();
        // A failed write is only logged: the link is already opening and the window still closes.
        try {
            TIniFile file(settingsFile_);
            settings.StoreLink(file, serverStation_);
        } catch (const EIniFileException& error) {
            LogStationEvent(QStringLiteral("settings not written"),
                            QStringLiteral("the remote link's settings not written: %1")
                                .arg(QString::fromUtf8(error.what())));
        }
    }
    // Every branch except the empty-host one closes, and therefore deletes, the window.
    close();
}

void TFormInternet::Button2Click() {
    close();
}

void TFormInternet::Button3Click() {
    // A frame holds at most 255 bytes of payload: a longer text is cut there rather than not sent.
    link_.SendFrame(kNetMsgProceed, Host->text().toLatin1().left(kMaxNetPayload));
}

// Keeps only ASCII digits and keeps the caret in place: "12a4" with the caret at 3 becomes "124"
// with the caret at 2.
void TFormInternet::PortaChange() {
    const QString text = Porta->text();
    const int caret = Porta->cursorPosition();
    QString digits;
    int removedBeforeCaret = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isDigit() && text[i].unicode() < 128)
            digits += text[i];
        else if (i < caret)
            ++removedBeforeCaret;
    }
    // Already all digits: nothing to change.
    if (digits == text) return;
    // Blocked so that setText does not run this handler again.
    const QSignalBlocker block(Porta);
    Porta->setText(digits);
    Porta->setCursorPosition(caret - removedBeforeCaret);
}

void TFormInternet::FormKeyPress(const QString& key) {
    // Past the sequence's length the buffer can no longer equal it: it stops growing there.
    if (keys_.size() <= helpSequence_.size()) keys_ += key;
    // This does not depend on the link: Host is enabled even while the link is open.
    if (!helpSequence_.isEmpty() && keys_ == helpSequence_) {
        Button3->setVisible(true);
        Host->setEnabled(true);
    } else if (key == QStringLiteral("A")) {
        keys_.clear();
    }
}

bool TFormInternet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key reaches the field it was typed in and, unhandled, its parents: it is counted once, by the
        // field (or by the window when none of its fields has had the focus).
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Fields take the focus, while labels and the group box do not, so their copies of a key
        // that bubbles up are ignored.
        const bool typedHere =
            widget && (widget->focusPolicy() != Qt::NoFocus || (widget == this && focusWidget() == nullptr));
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (typedHere && !text.isEmpty()) FormKeyPress(text);
    }
    // Nothing is consumed: each key still reaches its field.
    return QDialog::eventFilter(watched, event);
}

} // namespace rudavi
