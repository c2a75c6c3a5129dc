#include "common/blocs/page_view/page_view_cubit.h"

namespace sonorell {

PageViewCubit::PageViewCubit(AnimationClock frameClock, QObject* parent)
    : Cubit<int>(kTypeName, 0, EqualValues::droppedOncePublished, parent)
    , m_frameClock(frameClock)
    , m_pageCtrl(std::make_unique<PageController>(0, frameClock))
{
    // The controller goes with the holder's end; the view bound to it must not outlive that.
    connect(this, &BlocBase::closed, this, [this] { m_pageCtrl.reset(); });
}

PageViewCubit::~PageViewCubit()
{
    // Closed here, while the controller the close disposes is still a member.
    close();
}

void PageViewCubit::pageChanged(int page)
{
    post([this, page] {
        if (!isClosed()) {
            emit(page);
        }
    });
}

void PageViewCubit::onScrollNotification(ScrollNotificationKind kind)
{
    bool scrolling = m_isScrolling;
    if (kind == ScrollNotificationKind::start) {
        scrolling = true;
    } else if (kind == ScrollNotificationKind::end) {
        scrolling = false;
    }
    if (scrolling != m_isScrolling) {
        m_isScrolling = scrolling;
        Q_EMIT isScrollingChanged(scrolling);
    }
}

void PageViewCubit::pageReload()
{
    if (isClosed()) {
        return;
    }
    m_pageCtrl = std::make_unique<PageController>(state(), m_frameClock);
    Q_EMIT pageCtrlChanged(m_pageCtrl.get());
}

} // namespace sonorell
