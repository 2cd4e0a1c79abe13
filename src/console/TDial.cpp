#include "console/TDial.h"

#include "config/PabxConfig.h"
#include "console/DialPadHost.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "widgets/ButtonRow.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: GMss 23..25

#include <algorithm>

namespace rudavi {

namespace {

constexpr char kKeyCaptions[] = "123456789*0#";

// What a dialled number may hold: digits, "*", "#" and the flash signal "F".
bool IsDialChar(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || c == u'F';
}

// Command 35 carries the number two characters a byte in one frame; the hook key adds an end mark.
// A longer number could not go out at all, so the pad takes no more, as a telephone's keypad would.
constexpr qsizetype kMaxDialChars = 2 * kMaxFrameData - 1;

} // namespace

TDial::TDial(DialPadHost& host, Texts texts, QWidget* parent)
    : QDialog(parent), host_(host), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("Dial"));
    setModal(false);
    Edit1 = new QLineEdit(this);
    auto* keys = new QGridLayout;
    for (int i = 0; i < int(Keys.size()); ++i) {
        const QChar c = QLatin1Char(kKeyCaptions[i]);
        Keys[i] = new QPushButton(QString(c), this);
        Keys[i]->setAutoDefault(false);
        Keys[i]->setFocusPolicy(Qt::NoFocus);
        connect(Keys[i], &QPushButton::clicked, this, [this, c] { Append(c); });
        keys->addWidget(Keys[i], i / 3, i % 3);
    }
    BitBtn13 = new QPushButton(this);
    BitBtn13->setAutoDefault(false);
    BitBtn13->setFocusPolicy(Qt::NoFocus);
    BitBtn14 = new QPushButton(this);
    BitBtn14->setAutoDefault(false);
    BitBtn15 = new QPushButton(this);
    BitBtn15->setDefault(true);
    connect(BitBtn13, &QPushButton::clicked, this, [this] { Append(u'F'); });
    connect(BitBtn14, &QPushButton::clicked, this, [this] { BitBtn14Click(); });
    connect(BitBtn15, &QPushButton::clicked, this, [this] { BitBtn15Click(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { KeepDialChars(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addLayout(keys);
    // Flash is one more key of the pad; Cancel and Dial close it.
    layout->addLayout(ButtonRow({BitBtn13}, {BitBtn14, BitBtn15}));
}

TDial::~TDial() = default;

void TDial::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDial::FormShow() {
    BitBtn13->setText(texts_(23, LangSection::GMss));
    BitBtn14->setText(texts_(24, LangSection::GMss));
    BitBtn15->setText(texts_(25, LangSection::GMss));
    adjustSize();
    // The lower right corner of the main window's work area, above its soft keys. In a work area
    // smaller than the pad its top left corner stays inside the area, not over the menu bar.
    const QRect area = host_.PadArea();
    if (area.isValid()) {
        const QSize size = frameGeometry().size();
        move(std::max(area.left(), area.right() + 1 - size.width()),
             std::max(area.top(), area.bottom() + 1 - size.height()));
    }
    Edit1->clear();
    Edit1->setFocus();
}

void TDial::KeepDialChars() {
    const QString text = Edit1->text();
    QString kept;
    for (QChar c : text)
        if (IsDialChar(c) && kept.size() < kMaxDialChars) kept += c;
    if (kept != text) Edit1->setText(kept);
    Edit1->setCursorPosition(int(kept.size()));
    Edit1->setFocus();
}

void TDial::Append(QChar c) {
    Edit1->setText(Edit1->text() + c);
}

void TDial::BitBtn15Click() {
    // Whatever the pad holds goes out, an empty number too; the digits are dialled as typed.
    SendToPabx(host_.CurrentLink(), kCmdDial, host_.Config().PackDigits(Edit1->text(), false));
    close();
}

void TDial::BitBtn14Click() {
    Edit1->clear();
    close();
}

bool TDial::IsShown() const {
    return isVisible();
}

QString TDial::NumberText() const {
    return Edit1->text();
}

void TDial::Dial() {
    // The hook key has sent the number already.
    Edit1->clear();
    close();
}

void TDial::ShowPad() {
    if (!isVisible()) show();
}

void TDial::ShowAndAppend(QChar c) {
    ShowPad();
    Append(c);
}

} // namespace rudavi
