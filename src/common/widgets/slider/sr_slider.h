#pragma once

#include "common/widgets/slider/slider_theme.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace sonorell {

// A horizontal slider over a continuous range, or over a range split into divisions whose stops
// it snaps to, drawn by the replaceable shapes of its theme. The thumb always stands at the value
// its owner sets: a drag only reports values (change start with the owner's value, a change for
// the press and for every move that gives a value other than the owner's, change end on release)
// and the owner moves the thumb by setting the value. While a drag lasts, a non-empty label is
// shown above the thumb.
class SRSlider : public QWidget {
    Q_OBJECT

public:
    using Callback = std::function<void(double)>;

    // Room left and right of the slider's box for the thumb and its shadows at the ends.
    static constexpr int kHorizontalPadding = 24;

    explicit SRSlider(QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Shown at the nearest end of the range when outside it; reports nothing.
    void setValue(double value);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setRange(double min, double max);
    const std::optional<int>& divisions() const { return m_divisions; }
    // None or fewer than one: continuous.
    void setDivisions(std::optional<int> divisions);
    const QString& label() const { return m_label; }
    void setLabel(const QString& label);

    const SliderTheme& theme() const { return m_theme; }
    // Absent thumb or track shapes become the round thumb and the gradient track.
    void setTheme(SliderTheme theme);

    void setOnChangeStart(Callback callback) { m_onChangeStart = std::move(callback); }
    void setOnChanged(Callback callback) { m_onChanged = std::move(callback); }
    void setOnChangeEnd(Callback callback) { m_onChangeEnd = std::move(callback); }

    bool isDragging() const { return m_dragValue.has_value(); }
    bool isValueLabelShown() const { return isDragging() && !m_label.isEmpty(); }

    // The box the shapes lay the track out in, in widget coordinates.
    QRectF sliderBox() const;
    QRectF trackRect() const;
    QPointF thumbCenter() const;
    // The centres of the tick marks, one per stop; none when continuous.
    QList<QPointF> tickCenters() const;
    // Where the value label is drawn while it is shown.
    QRectF valueLabelRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Fraction 0 to 1 along the track, from the start of the text direction.
    double fractionOf(double value) const;
    QPointF pointAt(double fraction) const;
    double valueAt(double x) const;
    void dragTo(double x);
    void paintValueLabel(QPainter& painter) const;

    double m_value = 0;
    double m_min = 0;
    double m_max = 1;
    std::optional<int> m_divisions;
    QString m_label;
    SliderTheme m_theme;
    Callback m_onChangeStart;
    Callback m_onChanged;
    Callback m_onChangeEnd;
    std::optional<double> m_dragValue;
};

} // namespace sonorell
