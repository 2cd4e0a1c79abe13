#include "billing/PieChart.h"

#include "billing/CallList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace rudavi {

namespace {

// Liberation Sans has the metrics of the font the chart's marks were drawn in.
QFont MarkFont() {
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

constexpr QRgb kMarkBackground = 0xFFFFE1; // the pale yellow of a tip
constexpr int kFullCircle = 360 * 16;      // QPainter's angles are sixteenths of a degree
constexpr int kTwelveOClock = 90 * 16;

// Sizes of the marks on one device: the padding in a box, a box's height, the leader's length.
struct MarkMetrics {
    explicit MarkMetrics(QPaintDevice* device) : metrics(MarkFont(), device) {
        pad = metrics.height() / 4;
        height = metrics.height() + pad;
        leader = metrics.height();
    }
    double Width(const QString& text) const { return metrics.horizontalAdvance(text) + 2 * pad; }

    QFontMetricsF metrics;
    double pad = 0;
    double height = 0;
    double leader = 0;
};

// The middle of a slice as an angle in radians, counter-clockwise from three o'clock, the slices
// running clockwise from twelve o'clock.
double MiddleAngle(double before, double value, double total) {
    return std::numbers::pi / 2 - 2 * std::numbers::pi * (before + value / 2) / total;
}

// Marks on one side of the pie, each at the height of its slice's middle, pushed apart so that none
// covers another and kept inside the area.
void SpreadMarks(std::vector<QRectF*>& side, const QRectF& area) {
    std::sort(side.begin(), side.end(), [](const QRectF* a, const QRectF* b) { return a->top() < b->top(); });
    for (size_t k = 1; k < side.size(); ++k)
        if (side[k]->top() < side[k - 1]->bottom()) side[k]->moveTop(side[k - 1]->bottom());
    if (side.empty() || side.back()->bottom() <= area.bottom()) return;
    side.back()->moveBottom(area.bottom());
    for (size_t k = side.size() - 1; k-- > 0;)
        if (side[k]->bottom() > side[k + 1]->top()) side[k]->moveBottom(side[k + 1]->top());
    for (QRectF* mark : side)
        if (mark->top() < area.top()) mark->moveTop(area.top());
}

} // namespace

PieChart::PieChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Chart1"));
    setAutoFillBackground(true);
}

void PieChart::AddSlice(double value, const QString& label, const QColor& color) {
    slices_.push_back({value, label, color});
    update();
}

double PieChart::Total() const {
    double total = 0;
    for (const Slice& slice : slices_) total += std::max(0.0, slice.value);
    return total;
}

QString PieChart::MarkText(int index) const {
    if (index < 0 || index >= static_cast<int>(slices_.size())) return QString();
    const Slice& slice = slices_[static_cast<size_t>(index)];
    return slice.label + u' ' + PercentText(std::max(0.0, slice.value), Total());
}

PieChart::Geometry PieChart::Layout(QPaintDevice* device, const QRectF& area) const {
    const MarkMetrics marks(device);
    double widest = 0;
    for (int i = 0; i < static_cast<int>(slices_.size()); ++i)
        widest = std::max(widest, marks.Width(MarkText(i)));
    const double fromTop = area.height() / 2 - marks.leader - marks.height;
    const double fromSide = area.width() / 2 - marks.leader - marks.pad - widest;
    const double smallest = std::min(area.width(), area.height()) / 8;
    return {area.center(), std::max(smallest, std::min(fromTop, fromSide))};
}

void PieChart::Paint(QPainter& painter, const QRectF& area) const {
    const double total = Total();
    // No call in the period: an empty chart.
    if (slices_.empty() || total <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry pie = Layout(painter.device(), area);
    const MarkMetrics marks(painter.device());
    const double line = std::max(1.0, marks.metrics.height() / 14);
    painter.setPen(QPen(Qt::black, line));
    const QRectF circle(pie.centre.x() - pie.radius, pie.centre.y() - pie.radius, 2 * pie.radius,
                        2 * pie.radius);

    // The slices; each edge is rounded once, so neighbours meet without a gap.
    struct Mark {
        QPointF edge;
        QRectF box;
        bool right = true;
    };
    std::vector<Mark> placed(slices_.size());
    double before = 0;
    for (size_t i = 0; i < slices_.size(); ++i) {
        const Slice& slice = slices_[i];
        const double value = std::max(0.0, slice.value);
        const int start = kTwelveOClock - static_cast<int>(std::lround(before / total * kFullCircle));
        const int end = kTwelveOClock - static_cast<int>(std::lround((before + value) / total * kFullCircle));
        painter.setBrush(slice.color);
        if (end != start) painter.drawPie(circle, start, end - start);

        const double angle = MiddleAngle(before, value, total);
        const QPointF direction(std::cos(angle), -std::sin(angle));
        const QPointF elbow = pie.centre + direction * (pie.radius + marks.leader);
        Mark& mark = placed[i];
        mark.edge = pie.centre + direction * pie.radius;
        mark.right = direction.x() >= 0;
        const double width = marks.Width(MarkText(static_cast<int>(i)));
        const double left = mark.right ? elbow.x() + marks.pad : elbow.x() - marks.pad - width;
        mark.box = QRectF(left, elbow.y() - marks.height / 2, width, marks.height);
        before += value;
    }

    // The marks, pushed apart on each side, with a leader from the slice to the box.
    std::vector<QRectF*> rightSide, leftSide;
    for (Mark& mark : placed) (mark.right ? rightSide : leftSide).push_back(&mark.box);
    SpreadMarks(rightSide, area);
    SpreadMarks(leftSide, area);
    painter.setFont(MarkFont());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Mark& mark = placed[i];
        const QPointF end(mark.right ? mark.box.left() : mark.box.right(), mark.box.center().y());
        painter.drawLine(mark.edge, end);
        painter.setBrush(QColor::fromRgb(kMarkBackground));
        painter.drawRect(mark.box);
        painter.drawText(mark.box, Qt::AlignCenter, MarkText(static_cast<int>(i)));
    }
    painter.restore();
}

void PieChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()));
}

} // namespace rudavi
