#include "editors/TAllPlacas.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// lang-texts: PrgStts 7, 8

namespace rudavi {

namespace {
// A slot's frame and the parts drawn in it, from its top left corner.
constexpr int kFrameWidth = 158;
constexpr int kFrameHeight = 21;
constexpr int kLeftIcon = 8;
constexpr int kRightIcon = 10;
constexpr int kRightIconX = 126;
constexpr int kTextColourEntry = 0;
// The picture's own geometry limits: never more than the picture, never less than one row.
constexpr int kMinimumHeight = 53;
// The waiting notice's distance from the picture's edges.
constexpr int kWaitingMargin = 8;
} // namespace

TAllPlacas::TAllPlacas(EditorContext& context, BoardsPictureHost& host, QWidget* parent)
    : QWidget(parent), context_(context), host_(host),
      image_(BoardsPicture::kImageWidth, BoardsPicture::kImageHeight, QImage::Format_RGB32) {
    image_.fill(Qt::white);
    setWindowTitle(context_.GetLangText(7, LangSection::PrgStts));
    setMaximumSize(BoardsPicture::kImageWidth, BoardsPicture::kImageHeight);
    setMinimumHeight(kMinimumHeight - BoardsPicture::kFrameHeight);
    setFocusPolicy(Qt::StrongFocus);
}

int TAllPlacas::OuterHeight() const {
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    return outer->frameGeometry().height();
}

void TAllPlacas::RelayoutBoardsPicture() {
    if (!picture_.Relayout(OuterHeight())) return;
    image_.fill(Qt::white);
    DrawBoardsPicture();
}

void TAllPlacas::DrawBoardsPicture() {
    if (picture_.Rows() == 0) picture_.Relayout(OuterHeight());
    if (!picture_.Compare(context_)) {
        // On line, the exchange has not sent its boards yet (it does after the link-up, and on the
        // console's request): the window says so instead of staying a blank white area.
        ShowWaitingForReport();
        return;
    }
    if (!notice_.isEmpty()) {
        // The report came: the slots take the notice's place.
        notice_.clear();
        image_.fill(Qt::white);
    }
    const int slotCount = BoardsPicture::DrawnSlots(context_.Config());
    for (int s = 0; s < slotCount; ++s) DrawBoard(s, picture_.At(s).state, picture_.At(s).text);
    update();
}

void TAllPlacas::ShowWaitingForReport() {
    notice_ = context_.GetLangText(8, LangSection::PrgStts);
    image_.fill(Qt::white);
    {
        QPainter painter(&image_);
        painter.setFont(font());
        painter.setPen(Qt::black);
        const int textWidth = std::min(image_.width(), std::max(width(), kFrameWidth)) - 2 * kWaitingMargin;
        painter.drawText(
            QRect(kWaitingMargin, kWaitingMargin, textWidth, image_.height() - 2 * kWaitingMargin),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, notice_);
    }
    update();
}

void TAllPlacas::DrawBoard(int slot, int state, const QString& text) {
    const int x = picture_.SlotX(slot);
    const int y = picture_.SlotY(slot);
    {
        QPainter painter(&image_);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(x, y, kFrameWidth - 1, kFrameHeight - 1);
    }
    if (state == BoardsPicture::kEmpty) return;
    host_.DrawIcon(image_, kLeftIcon, x, y);
    host_.DrawIcon(image_, kRightIcon, x + kRightIconX, y);
    {
        QPainter painter(&image_);
        painter.setPen(Qt::black);
        painter.drawLine(x + 25, y + 2, x + 129, y + 2);
        painter.drawLine(x + 25, y + 18, x + 129, y + 18);
    }
    host_.FloodFill(image_, x + 1, y + 1, host_.CellColour(state));
    // The name goes over the colour, as in the console's list of busy extensions: written first, its
    // letters would stop the fill and leave the inside of "o", "a" and "8" white. Clipped to the
    // inside of the frame: (x + 1, y + 1) to (x + 152, y + 17).
    host_.DrawText(image_, text, x + 5, y + 3, host_.CellColour(kTextColourEntry), 151, 16);
}

void TAllPlacas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void TAllPlacas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RelayoutBoardsPicture();
}

void TAllPlacas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RelayoutBoardsPicture();
}

void TAllPlacas::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    host_.PictureClosed();
}

void TAllPlacas::keyPressEvent(QKeyEvent* event) {
    host_.ConsoleKeyPress(event->key(), event->text());
}

void TAllPlacas::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    host_.EndDrag();
}

} // namespace rudavi
