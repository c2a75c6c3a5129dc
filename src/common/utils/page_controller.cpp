/*
 * Keeps a pixel offset and a page number in step for a paged view. Once the view has a width,
 * jumps, drags and animation ticks all end in setOffset, which clamps the offset, records the page
 * and signals a change. The recorded page stands in for the offset while there is no width, and
 * setViewport turns it back into pixels.
 */
#include "common/utils/page_controller.h"

#include <algorithm>
#include <cmath>

namespace sonorell {

PageController::PageController(int initialPage, AnimationClock frameClock, QObject* parent)
    : QObject(parent)
    , m_initialPage(initialPage)
    , m_keptPage(initialPage)
    , m_animation(std::chrono::milliseconds(1), 0, frameClock)
{
    // The animation runs from 0 to 1 and is mapped onto pixels here: going from 400 to 1200, a
    // value of 0.25 gives 600.
    m_animation.onTick
        = [this] { setOffset(m_animationFrom + (m_animationTo - m_animationFrom) * m_animation.value()); };
    m_animation.onDone = [this] { Q_EMIT animationEnded(); };
}

PageController::~PageController() = default;

double PageController::maxOffset() const
{
    return std::max(0.0, m_extent * (m_pageCount - 1));
}

double PageController::page() const
{
    if (m_extent <= 0) {
        return m_keptPage;
    }
    return m_offset / m_extent;
}

int PageController::nearestPage() const
{
    return static_cast<int>(std::lround(page()));
}

void PageController::setViewport(double extent, int pageCount)
{
    // Read before the width changes: offset 800 at width 400 is page 2, which becomes offset 1000
    // at width 500.
    const double kept = page();
    m_extent = std::max(0.0, extent);
    m_pageCount = std::max(0, pageCount);
    m_animation.stop();
    setOffset(std::clamp(kept, 0.0, std::max(0.0, m_pageCount - 1.0)) * m_extent);
}

void PageController::jumpTo(double offset)
{
    m_animation.stop();
    setOffset(offset);
}

void PageController::jumpToPage(int page)
{
    if (m_extent <= 0) {
        m_keptPage = page;
        return;
    }
    jumpTo(page * m_extent);
}

void PageController::dragBy(double delta)
{
    jumpTo(m_offset - delta);
}

void PageController::animateToPage(int page, std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    if (m_extent <= 0) {
        m_keptPage = std::clamp<double>(page, 0, std::max(0, m_pageCount - 1));
        Q_EMIT offsetChanged();
        return;
    }
    m_animation.stop();
    m_animationFrom = m_offset;
    m_animationTo = std::clamp(page * m_extent, 0.0, maxOffset());
    m_animation.setValue(0);
    m_animation.animateTo(1, duration, curve);
}

void PageController::setOffset(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maxOffset());
    // At zero width the offset collapses to 0, so the page recorded earlier must stay untouched.
    if (m_extent > 0) {
        m_keptPage = clamped / m_extent;
    }
    if (clamped == m_offset) {
        return;
    }
    m_offset = clamped;
    Q_EMIT offsetChanged();
}

} // namespace sonorell
