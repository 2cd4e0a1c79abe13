/*
 * Shows a small frameless, always-on-top popup with the details of one monitored cell.
 * ShowCellDetails places the popup beside the click, clears it, builds a request for the slot and
 * sends the details request to the exchange. The popup stays hidden until OnCellDetails decodes
 * the exchange's reply against that request. The reply's header is drawn bold and the rest plain,
 * and the popup grows taller to fit the text. A mouse release anywhere on it clears the host's
 * pending flag and hides it.
 */
#include "console/TClickDireita.h"

#include "console/CellDetailHost.h"
#include "console/PhoneBook.h"
#include "link/PabxCommands.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace rudavi {

namespace {
// The popup's fixed width and its least height; ShowText only ever grows the height.
constexpr int kClientWidth = 240;
constexpr int kClientHeight = 70;
} // namespace

TClickDireita::TClickDireita(CellDetailHost& host, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), host_(host) {
    setObjectName(QStringLiteral("ClickDireita"));
    // Showing the popup does not take the focus from the window that was clicked.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kClientWidth, kClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(panel1_);
    auto* inner = new QVBoxLayout(panel1_);
    inner->setContentsMargins(2, 2, 2, 2);
    memo1_ = new QTextEdit(panel1_);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setReadOnly(true);
    memo1_->setFrameStyle(QFrame::NoFrame);
    memo1_->setFocusPolicy(Qt::NoFocus);
    memo1_->setTextInteractionFlags(Qt::NoTextInteraction);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo1_->setAutoFillBackground(false);
    memo1_->viewport()->setAutoFillBackground(false);
    inner->addWidget(memo1_);
    // The panel and the text route their releases to the form.
    panel1_->installEventFilter(this);
    memo1_->installEventFilter(this);
    memo1_->viewport()->installEventFilter(this);
}

TClickDireita::~TClickDireita() = default;

// Built afresh for each request and each reply from the host's current configuration, tables,
// station and texts.
CellDetailSources TClickDireita::Sources() {
    return CellDetailSources{
        host_.Config(), host_.Tables(), host_.OwnStation(), [this](int n) { return host_.Text(n); },
        [this](const QString& number) { return PhoneBookName(host_.Database(), number, false); }};
}

void TClickDireita::ShowCellDetails(int slot, int x, int y) {
    // Beside the click; on the click's left when the popup would pass the main window's right side
    // and there is room on the left.
    const QRect frame = host_.MainWindowFrame();
    int left = x;
    // For example, with a frame width of 800 and a click at x 700: 240 + 700 = 940 > 800, so if
    // the frame's left is below 700 - 10 - 240 = 450 the popup goes to 450, its right edge 10
    // pixels left of the click.
    if (width() + x > frame.width() && frame.left() < x - 10 - width()) left = x - 10 - width();
    move(left, y);

    memo1_->clear();
    text_.clear();
    // The old text is dropped at once, so a request that is never answered cannot show the
    // previous cell's details.
    headerLength_ = 0;
    const CellDetailSources sources = Sources();
    // The request keeps the slot and is what the reply is matched and decoded against.
    request_ = MakeCellDetailRequest(sources, uint8_t(slot), [this](const QString& number) {
        return PhoneBookName(host_.Database(), number, true);
    });
    // The popup shows when the exchange answers.
    host_.SendToPabx(kCmdCellDetailsRequest, QByteArray(1, char(uint8_t(slot))));
}

void TClickDireita::OnCellDetails(const QByteArray& data) {
    const CellDetailSources sources = Sources();
    const std::optional<CellDetailReply> reply = DecodeCellDetails(sources, request_, data);
    // A reply that does not decode against the current request is ignored and leaves the popup as
    // it was.
    if (!reply) return;
    text_ = reply->text;
    headerLength_ = reply->headerLength;
    ShowText();
    // Shown only while the host still waits for the popup (a release since the click clears that),
    // and on a non-attendant station only when the reply involves this station.
    if (host_.DetailPopupPending() && (!host_.NotAttendantStation() || reply->ownStationInvolved)) {
        show();
        raise();
    }
}

void TClickDireita::ShowText() {
    memo1_->clear();
    QTextCursor cursor(memo1_->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The first headerLength_ characters are drawn bold.
    cursor.insertText(text_.left(headerLength_), bold);
    QString rest = text_.mid(headerLength_);
    // CRLF line ends become single newlines, so each makes one line break in the text edit.
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(rest, QTextCharFormat());
    memo1_->moveCursor(QTextCursor::Start);
    // A long reply makes the popup taller rather than hiding its end. The layouts are settled first,
    // so that the text's room is measured as it is before the popup has ever been shown.
    layout()->activate();
    panel1_->layout()->activate();
    QTextDocument* document = memo1_->document();
    document->setTextWidth(memo1_->viewport()->width());
    // Adds the frame and margins around the viewport to the text's height; for example, a popup 70
    // high with a viewport 62 high adds 8.
    const int needed = int(document->size().height()) + (height() - memo1_->viewport()->height());
    setFixedHeight(std::max(kClientHeight, needed));
}

void TClickDireita::FormMouseUp() {
    host_.SetDetailPopupPending(false);
    hide();
}

void TClickDireita::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp();
    QFrame::mouseReleaseEvent(event);
}

bool TClickDireita::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        FormMouseUp();
        // Consumed, so the panel and the text never handle the release themselves.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace rudavi
