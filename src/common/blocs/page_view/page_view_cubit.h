#pragma once

#include "common/utils/page_controller.h"
#include "utils/bloc/cubit.h"

#include <QObject>

#include <memory>

namespace sonorell {

// What a page view reports about a scroll of its pages.
enum class ScrollNotificationKind { start, update, end };

// The page of the control panel's page view, with the controller the view is bound to.
class PageViewCubit : public Cubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "PageViewCubit";

    explicit PageViewCubit(AnimationClock frameClock = AnimationClock::current(), QObject* parent = nullptr);
    ~PageViewCubit() override;

    PageController* pageCtrl() const { return m_pageCtrl.get(); }
    bool isScrolling() const { return m_isScrolling; }

    // Publishes the page after the current frame, when the view has settled; nothing once closed.
    void pageChanged(int page);
    void onScrollNotification(ScrollNotificationKind kind);
    // A new controller opening at the current page, for a page view built anew.
    void pageReload();

Q_SIGNALS:
    void isScrollingChanged(bool isScrolling);
    // After pageReload, with the new controller.
    void pageCtrlChanged(sonorell::PageController* pageCtrl);

private:
    AnimationClock m_frameClock;
    std::unique_ptr<PageController> m_pageCtrl;
    bool m_isScrolling = false;
};

} // namespace sonorell
