#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPainter;

namespace sonorell {

class SliderThumbShape;
class SliderTrackShape;
class SliderTickMarkShape;

// What a slider's shapes draw with: the track's height and colours, the thumb's colour and the
// shapes themselves. A plain value; a slider without a tick-mark shape draws no ticks.
struct SliderTheme {
    double trackHeight = 4;
    QColor activeTrackColor = QColor(0xFF5B58DC);
    QColor inactiveTrackColor = QColor(0xFF0C0C0C);
    QColor disabledActiveTrackColor = QColor(0x525B58DC);
    QColor disabledInactiveTrackColor = QColor(0x1F0C0C0C);
    QColor thumbColor = QColor(0xFFFFFFFF);
    QColor valueIndicatorColor = QColor(0xFF5B58DC);
    QColor valueIndicatorTextColor = QColor(0xFFFFFFFF);
    std::shared_ptr<const SliderThumbShape> thumbShape;
    std::shared_ptr<const SliderTrackShape> trackShape;
    std::shared_ptr<const SliderTickMarkShape> tickMarkShape;
};

class SliderThumbShape {
public:
    virtual ~SliderThumbShape() = default;
    virtual QSizeF getPreferredSize(bool isEnabled, bool isDiscrete) const = 0;
    virtual void paint(QPainter& canvas, QPointF center, const SliderTheme& theme) const = 0;
};

class SliderTrackShape {
public:
    virtual ~SliderTrackShape() = default;
    // The track inside the slider's box of the size at offset.
    virtual QRectF getPreferredRect(
        QSizeF parentBox, const SliderTheme& theme, QPointF offset = {}, bool isEnabled = true) const = 0;
    // enableAnimation runs from 0 (disabled colours) to 1 (enabled colours).
    virtual void paint(QPainter& canvas, QPointF offset, QSizeF parentBox, const SliderTheme& theme,
        double enableAnimation, Qt::LayoutDirection textDirection, QPointF thumbCenter) const = 0;
};

class SliderTickMarkShape {
public:
    virtual ~SliderTickMarkShape() = default;
    virtual QSizeF getPreferredSize(const SliderTheme& theme, bool isEnabled) const = 0;
    virtual void paint(QPainter& canvas, QPointF center, const SliderTheme& theme) const = 0;
};

} // namespace sonorell
