#pragma once

#include "common/blocs/page_view/page_view_cubit.h"
#include "common/utils/page_controller.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace sonorell {

// Pages side by side, each filling the view, scrolled by a page controller. A mouse drag moves
// them and, on release, settles on the nearest page; every page stays built.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(PageController* controller, QWidget* parent = nullptr);
    ~PageView() override;

    void setPages(const std::vector<QWidget*>& pages);
    const std::vector<QWidget*>& pages() const { return m_pages; }
    void setController(PageController* controller);
    PageController* controller() const { return m_controller; }
    // The page nearest the centre, as last reported.
    int currentPage() const { return m_currentPage; }

    static constexpr std::chrono::milliseconds kSettleDuration { 300 };

Q_SIGNALS:
    // When the page nearest the centre changes, also in the middle of a drag.
    void pageChanged(int page);
    void scrollNotification(sonorell::ScrollNotificationKind kind);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPages();
    void onOffsetChanged();
    void watch(QWidget* widget);
    void endScroll();
    bool handleMouse(QEvent* event);

    QPointer<PageController> m_controller;
    std::vector<QWidget*> m_pages;
    int m_currentPage = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_scrolling = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    double m_dragStartPage = 0;
};

} // namespace sonorell
