#pragma once

#include "utils/animation/value_animation.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace sonorell {

// The scroll position of a page view whose pages each fill the view: an offset in pixels along
// the page axis. It remembers its page across a change of the view's width and across a new view
// attached to it.
class PageController : public QObject {
    Q_OBJECT

public:
    explicit PageController(int initialPage = 0, AnimationClock frameClock = AnimationClock::current(),
        QObject* parent = nullptr);
    ~PageController() override;

    int initialPage() const { return m_initialPage; }
    int pageCount() const { return m_pageCount; }
    double viewportExtent() const { return m_extent; }
    double offset() const { return m_offset; }
    double maxOffset() const;
    // The fractional page; the initial page while no view has been laid out.
    double page() const;
    // The page nearest the view's centre.
    int nearestPage() const;

    // The view's width and how many pages it holds; the page shown is kept.
    void setViewport(double extent, int pageCount);
    // Clamped to the pages; stops a running animation.
    void jumpTo(double offset);
    void jumpToPage(int page);
    // Moves by a drag's step (content follows the pointer, so a move to the right lowers it).
    void dragBy(double delta);
    void animateToPage(int page, std::chrono::milliseconds duration, const QEasingCurve& curve);
    bool isAnimating() const { return m_animation.isAnimating(); }
    void stopAnimation() { m_animation.stop(); }

Q_SIGNALS:
    void offsetChanged();
    void animationEnded();

private:
    void setOffset(double offset);

    int m_initialPage;
    int m_pageCount = 0;
    double m_extent = 0;
    double m_offset = 0;
    double m_keptPage;
    ValueAnimation m_animation;
    double m_animationFrom = 0;
    double m_animationTo = 0;
};

} // namespace sonorell
