#pragma once

#include "common/utils/page_controller.h"
#include "utils/animation/value_animation.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <vector>

class QFontMetricsF;

namespace sonorell {

class GrooveDot;

// The text cut on the right to fit the width, ending in "..." when cut.
QString elideWithDots(const QFontMetricsF& metrics, const QString& text, double width);

enum class TabBarScreenClass { tablet, small, regular };

// The tab bar's measures for a window size.
struct TabBarSizes {
    TabBarScreenClass screenClass;
    double sideMargin;
    double tabWidth;
    double barHeight;
    double lineThickness;
    double dotRowHeight;
    double dotRowMargin;
    double dotMargin;
    double fontSize;

    static TabBarSizes forWindow(QSize window);
};

// The sliding tab strip: the current tab sits in the centre slot with its neighbours showing in
// the margins; a row of groove dots below marks the page.
class MyTabBar : public QWidget {
    Q_OBJECT

public:
    MyTabBar(
        PageController* pageController, QStringList tabs, int currentIndex = 0, QWidget* parent = nullptr);
    ~MyTabBar() override;

    int lastPageIndex() const { return static_cast<int>(m_tabs.size()) - 1; }
    int currentIndex() const { return m_currentIndex; }
    // Animates the strip from where it is to the new tab.
    void setCurrentIndex(int index);
    void setPageController(PageController* pageController) { m_pageController = pageController; }
    // Tabs named by icon glyphs (AppIcons names) draw the glyph instead of a label.
    void setGlyphTabs(bool glyphs);
    bool glyphTabs() const { return m_glyphTabs; }

    TabBarSizes sizes() const;
    // How far the strip is shifted to the left now.
    double shift() const;
    // Where tab i's label lies in the bar, and which way it leans.
    QRectF tabRect(int index) const;
    Qt::Alignment labelAlignment(int index) const;
    // The labels' look: weight 700 "Poppins" at the size class's font size, the current tab
    // brighter than the others.
    QFont labelFont() const;
    QColor labelColor(int index) const;
    const std::vector<GrooveDot*>& dots() const { return m_dots; }

    // Moves the page view to the tab, ignoring indexes that are not tabs.
    void changeToPage(int index);

    QSize sizeHint() const override;

    static constexpr std::chrono::milliseconds kPageDuration { 600 };
    static constexpr double kDragStep = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutDots();

    QPointer<PageController> m_pageController;
    QStringList m_tabs;
    int m_currentIndex;
    ValueAnimation m_shiftAnimation;
    double m_shiftFrom = 0;
    double m_shiftTo = 0;
    std::vector<GrooveDot*> m_dots;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_glyphTabs = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
};

} // namespace sonorell
