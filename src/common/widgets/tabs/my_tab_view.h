#pragma once

#include "common/utils/page_controller.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace sonorell {

class MyTabBar;
class PageView;

// A tab bar over a page view of one page per title; the bar follows the page view, also in the
// middle of a drag.
class MyTabView : public QWidget {
    Q_OBJECT

public:
    MyTabView(QStringList titles, std::vector<QWidget*> pages, QWidget* parent = nullptr);
    ~MyTabView() override;

    int currentIndex() const { return m_currentIndex; }
    MyTabBar* tabBar() const { return m_tabBar; }
    PageView* pageView() const { return m_pageView; }
    PageController* pageController() const { return m_pageController.get(); }

private:
    std::unique_ptr<PageController> m_pageController;
    MyTabBar* m_tabBar;
    PageView* m_pageView;
    int m_currentIndex = 0;
};

} // namespace sonorell
