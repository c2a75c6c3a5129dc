#pragma once

#include "utils/animation/value_animation.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractScrollArea;

namespace sonorell {

// Dark fading strips at the top and bottom edge of a scrolling list while there is more to
// scroll that way. The strips change only when a scroll ends: a drag released or a wheel burst
// over.
class ScrollShadowIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ScrollShadowIndicator(QAbstractScrollArea* child, QWidget* parent = nullptr,
        double shadowHeight = 20, AnimationClock frameClock = AnimationClock::current());
    ~ScrollShadowIndicator() override;

    bool isAtTop() const { return m_atTop; }
    bool isAtBottom() const { return m_atBottom; }
    bool showsTopShadow() const { return !m_atTop; }
    bool showsBottomShadow() const { return !m_atBottom; }

    // The end of a scroll at the position within 0 to the maximum extent.
    void onScroll(double position, double maxExtent);

    // How long after the last wheel step a wheel scroll counts as ended.
    static constexpr std::chrono::milliseconds kWheelBurstEnd { 150 };

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Strip;
    void scrollEnded();
    void layoutStrips();

    QPointer<QAbstractScrollArea> m_child;
    double m_shadowHeight;
    AnimationClock m_frameClock;
    bool m_atTop = true;
    bool m_atBottom = false;
    bool m_dragging = false;
    std::shared_ptr<void> m_wheelEnd;
    Strip* m_top;
    Strip* m_bottom;
};

} // namespace sonorell
