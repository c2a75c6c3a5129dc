/*
 * Wraps a scroll area and lays two gradient strips over its edges. Mouse releases, wheel pauses,
 * slider releases and a scroller coming to rest all lead to scrollEnded, which reads the scroll
 * bar and passes its position to onScroll. That updates the two edge flags, and layoutStrips turns
 * them into visible or hidden strips.
 */
#include "common/widgets/indicators/scroll_shadow_indicator.h"

#include "common/constants/main_colors.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>

namespace sonorell {

class ScrollShadowIndicator::Strip : public QWidget {
public:
    Strip(bool atTop, QWidget* parent)
        : QWidget(parent)
        , m_atTop(atTop)
    {
        // The strips lie over the list, so clicks and wheel steps on them must pass through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor clear = MainColors::dark;
        clear.setAlpha(0);
        // The gradient starts at the outer edge: at a height of 20 the top strip fades from y 0 to
        // 20, the bottom one from 20 to 0.
        QLinearGradient gradient(0, m_atTop ? 0 : height(), 0, m_atTop ? height() : 0);
        gradient.setColorAt(0, MainColors::dark);
        gradient.setColorAt(1, clear);
        QPainter(this).fillRect(rect(), gradient);
    }

private:
    bool m_atTop;
};

ScrollShadowIndicator::ScrollShadowIndicator(
    QAbstractScrollArea* child, QWidget* parent, double shadowHeight, AnimationClock frameClock)
    : QWidget(parent)
    , m_child(child)
    , m_shadowHeight(shadowHeight)
    , m_frameClock(frameClock)
{
    child->setParent(this);
    m_top = new Strip(true, this);
    m_bottom = new Strip(false, this);
    child->viewport()->installEventFilter(this);
    child->verticalScrollBar()->installEventFilter(this);
    // The event filter sees a release before the scroll bar has handled it; this signal comes from
    // the bar's own handling and reads the value again.
    connect(
        child->verticalScrollBar(), &QScrollBar::sliderReleased, this, &ScrollShadowIndicator::scrollEnded);
    // QScroller::scroller would create a scroller where none exists, hence the check. Only one
    // already present on the viewport is connected, so kinetic scrolling has to be set up before
    // this constructor runs.
    if (QScroller::hasScroller(child->viewport())) {
        connect(QScroller::scroller(child->viewport()), &QScroller::stateChanged, this,
            [this](QScroller::State state) {
                if (state == QScroller::Inactive) {
                    scrollEnded();
                }
            });
    }
    layoutStrips();
}

ScrollShadowIndicator::~ScrollShadowIndicator() = default;

void ScrollShadowIndicator::onScroll(double position, double maxExtent)
{
    // Exact comparison works because scrollEnded passes whole scroll bar values. A list that fits
    // has position 0 and maximum 0, so both flags become true and neither strip shows.
    const bool atTop = position == 0;
    const bool atBottom = position == maxExtent;
    if (atTop != m_atTop || atBottom != m_atBottom) {
        m_atTop = atTop;
        m_atBottom = atBottom;
        layoutStrips();
    }
}

void ScrollShadowIndicator::scrollEnded()
{
    if (!m_child) {
        return;
    }
    const QScrollBar* bar = m_child->verticalScrollBar();
    onScroll(bar->value(), bar->maximum());
}

bool ScrollShadowIndicator::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        break;
    case QEvent::MouseButtonRelease:
        // Only a release that follows a press seen here counts as the end of a drag.
        if (m_dragging) {
            m_dragging = false;
            scrollEnded();
        }
        break;
    case QEvent::Wheel:
        // A wheel gives no end of its own; the burst ends when the steps stop.
        m_wheelEnd = m_frameClock.scheduler->schedule(kWheelBurstEnd, [this] {
            m_wheelEnd.reset();
            scrollEnded();
        });
        break;
    default:
        break;
    }
    // The events are only observed; returning true would keep them from the list and its scroll
    // bar.
    return false;
}

void ScrollShadowIndicator::resizeEvent(QResizeEvent*)
{
    layoutStrips();
}

void ScrollShadowIndicator::layoutStrips()
{
    // The pointer turns null if the scroll area is destroyed elsewhere, while the strips can still
    // be laid out.
    if (m_child) {
        m_child->setGeometry(rect());
    }
    const int stripHeight = static_cast<int>(m_shadowHeight);
    m_top->setGeometry(0, 0, width(), stripHeight);
    m_bottom->setGeometry(0, height() - stripHeight, width(), stripHeight);
    m_top->setVisible(showsTopShadow());
    m_bottom->setVisible(showsBottomShadow());
    m_top->raise();
    m_bottom->raise();
}

} // namespace sonorell
