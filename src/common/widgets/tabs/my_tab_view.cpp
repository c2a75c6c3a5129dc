/*
 * Ties a tab bar and a page view together through one page controller. A tap on the bar moves the
 * controller, and the bar's own index changes when the page view reports a new page.
 */
#include "common/widgets/tabs/my_tab_view.h"

#include "common/widgets/tabs/my_tab_bar.h"
#include "common/widgets/tabs/page_view.h"

#include <QVBoxLayout>

namespace sonorell {

MyTabView::MyTabView(QStringList titles, std::vector<QWidget*> pages, QWidget* parent)
    : QWidget(parent)
    , m_pageController(std::make_unique<PageController>(0))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new MyTabBar(m_pageController.get(), std::move(titles), 0, this);
    m_pageView = new PageView(m_pageController.get(), this);
    m_pageView->setPages(pages);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pageView, 1);
    connect(m_pageView, &PageView::pageChanged, this, [this](int page) {
        m_currentIndex = page;
        m_tabBar->setCurrentIndex(page);
    });
}

// The bar outlives the controller, since QWidget deletes its children after the members are gone;
// its QPointer is null by then.
MyTabView::~MyTabView()
{
    // The page view goes first, while the controller it watches is still there.
    delete m_pageView;
}

} // namespace sonorell
