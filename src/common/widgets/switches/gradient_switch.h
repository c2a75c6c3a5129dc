#pragma once

#include "utils/animation/value_animation.h"

#include <QWidget>

#include <chrono>
#include <functional>

namespace sonorell {

// A pill switch: the accent gradient with the knob at the right when on, the middle colour with
// the knob at the left when off. It never changes its own value: a tap asks `onChanged` for the
// opposite, and the owner answers through setValue, which animates there.
class GradientSwitch : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTrackWidth = 44;
    static constexpr int kTrackHeight = 24;
    static constexpr int kInnerMargin = 3;
    static constexpr int kRadius = 12;
    static constexpr int kKnobSize = 18;
    static constexpr std::chrono::milliseconds kDuration { 180 };

    GradientSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    // 0 off, 1 on; between the two while the change animates.
    double position() const { return m_position.value(); }
    // The knob's left edge for the current position.
    double knobLeft() const;

    QSize sizeHint() const override { return { kTrackWidth, kTrackHeight }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
    ValueAnimation m_position;
};

} // namespace sonorell
