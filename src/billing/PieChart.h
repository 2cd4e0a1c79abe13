// PieChart: the call totals as a pie - one series of slices, each sized by its value, filled with its
// colour and marked with its label and its share of the whole ("201 (Ana) 75%"). No title, legend, axes
// or frame. The same painting serves the screen and the printer: Paint draws into any rectangle of any
// device, its lines and fonts following the device's resolution. The first slice starts at twelve
// o'clock and the slices follow clockwise. Owned by its window; user-interface thread.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

class QPaintDevice;
class QPainter;

namespace rudavi {

class PieChart : public QWidget {
    Q_OBJECT
public:
    explicit PieChart(QWidget* parent = nullptr);

    struct Slice {
        double value = 0;
        QString label;
        QColor color;
    };
    // A slice after the others; nothing is cleared first.
    void AddSlice(double value, const QString& label, const QColor& color);
    const std::vector<Slice>& Slices() const { return slices_; }
    // The slice's mark: its label, a blank and its percentage of the whole.
    QString MarkText(int index) const;

    // Where the pie stands when painted into `area` on `device`: the room the marks need is kept
    // around it.
    struct Geometry {
        QPointF centre;
        double radius = 0;
    };
    Geometry Layout(QPaintDevice* device, const QRectF& area) const;
    // The pie and its marks into `area`; the background is left as it is.
    void Paint(QPainter& painter, const QRectF& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double Total() const;

    std::vector<Slice> slices_;
};

} // namespace rudavi
