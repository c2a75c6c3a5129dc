/*
 * Draws a strip of tabs that slides behind a fixed centre slot, with a row of dots below. Input
 * and display take separate paths: a tap or a fast drag asks the page controller to move, while
 * setCurrentIndex slides the strip and switches the active dot. Painting and hit testing both go
 * through tabRect(), so they agree during a slide and after a resize.
 */
#include "common/widgets/tabs/my_tab_bar.h"

#include "common/constants/main_colors.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/ornaments/groove_dot.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/window_size_watch.h"
#include "utils/responsive/responsive.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sonorell {

// Cuts one character at a time until the rest fits together with the dots. If the width is too
// small even for the dots, the result is "..." alone, which is then wider than asked.
QString elideWithDots(const QFontMetricsF& metrics, const QString& text, double width)
{
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString dots = QStringLiteral("...");
    QString cut = text;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + dots) > width) {
        cut.chop(1);
    }
    return cut + dots;
}

// The tablet test comes first, so it wins over the small one. In each class two side margins and
// one tab add up to the window's width: at 400 wide the regular class gives 50 + 300 + 50. The
// values follow the order of the struct's fields.
TabBarSizes TabBarSizes::forWindow(QSize window)
{
    const double w = window.width();
    if (Responsive::isTablet(window)) {
        return { TabBarScreenClass::tablet, w / 4, w / 2, 56, 8, 32, 8, 8, 32 };
    }
    if (wouldUseSmallLayout(window)) {
        return { TabBarScreenClass::small, w / 16, 14 * w / 16, 22, 2, 14, 0, 3, 14 };
    }
    return { TabBarScreenClass::regular, w / 8, 6 * w / 8, 32, 3, 24, 0, 8,
        Responsive::isStandard(window) ? 18.0 : 16.0 };
}

MyTabBar::MyTabBar(PageController* pageController, QStringList tabs, int currentIndex, QWidget* parent)
    : QWidget(parent)
    , m_pageController(pageController)
    , m_tabs(std::move(tabs))
    , m_currentIndex(currentIndex)
    , m_shiftAnimation(kPageDuration, 1)
{
    setObjectName(QStringLiteral("my_tab_bar"));
    m_shiftAnimation.onTick = [this] { update(); };
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar's size class follows the window: its height and dots change with it.
    new WindowSizeWatch(this, [this] {
        updateGeometry();
        layoutDots();
        update();
    });
}

MyTabBar::~MyTabBar() = default;

TabBarSizes MyTabBar::sizes() const
{
    return TabBarSizes::forWindow(ResponsiveBuilder::windowSize(this));
}

// The width comes to the full window width. The height, which the size policy keeps fixed, is 104
// for a tablet (56 + 32 + 2 * 8), 56 for regular and 36 for small.
QSize MyTabBar::sizeHint() const
{
    const TabBarSizes s = sizes();
    return { static_cast<int>(std::lround(2 * s.sideMargin + s.tabWidth)),
        static_cast<int>(std::lround(s.barHeight + s.dotRowHeight + 2 * s.dotRowMargin)) };
}

// At rest the shift follows from the index alone. During a slide from tab 0 to tab 2 it is one tab
// width when the animation's value is 0.5.
double MyTabBar::shift() const
{
    const double tabWidth = sizes().tabWidth;
    if (!m_shiftAnimation.isAnimating()) {
        return m_currentIndex * tabWidth;
    }
    // The animation runs in tab widths, so a resize in between keeps the strip in step.
    return (m_shiftFrom + (m_shiftTo - m_shiftFrom) * m_shiftAnimation.value()) * tabWidth;
}

void MyTabBar::setCurrentIndex(int index)
{
    if (index == m_currentIndex) {
        return;
    }
    const double tabWidth = sizes().tabWidth;
    // Must come before m_currentIndex changes, because shift() at rest is computed from it. A
    // change in mid-slide goes on from where the strip is: halfway from tab 0 to tab 1 this is
    // 0.5.
    m_shiftFrom = tabWidth > 0 ? shift() / tabWidth : m_currentIndex;
    m_shiftTo = index;
    m_currentIndex = index;
    for (std::size_t i = 0; i < m_dots.size(); ++i) {
        m_dots[i]->setActive(static_cast<int>(i) == index);
    }
    m_shiftAnimation.setValue(0);
    m_shiftAnimation.animateTo(1, kPageDuration, Curves::fastOutSlowIn());
    update();
}

// The current tab at rest begins at sideMargin. With a margin of 50, a tab width of 300 and tab 1
// current, tab 0 spans -250 to 50 and tab 2 starts at 350, so 50 pixels of each show.
QRectF MyTabBar::tabRect(int index) const
{
    const TabBarSizes s = sizes();
    return { s.sideMargin + index * s.tabWidth - shift(), 0, s.tabWidth, s.barHeight };
}

Qt::Alignment MyTabBar::labelAlignment(int index) const
{
    // Each label leans toward the centre slot.
    if (index == m_currentIndex) {
        return Qt::AlignHCenter;
    }
    return index > m_currentIndex ? Qt::AlignLeft : Qt::AlignRight;
}

// Leaves m_currentIndex alone: the strip moves once the page change comes back through
// setCurrentIndex. The QPointer reads null after the controller is deleted, and the call then does
// nothing.
void MyTabBar::changeToPage(int index)
{
    if (index < 0 || index > lastPageIndex() || !m_pageController) {
        return;
    }
    m_pageController->animateToPage(index, kPageDuration, Curves::fastOutSlowIn());
}

QFont MyTabBar::labelFont() const
{
    QFont font(QStringLiteral("Poppins"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(static_cast<int>(sizes().fontSize));
    return font;
}

QColor MyTabBar::labelColor(int index) const
{
    return index == m_currentIndex ? MainColors::ultraLight : MainColors::light1;
}

void MyTabBar::setGlyphTabs(bool glyphs)
{
    m_glyphTabs = glyphs;
    update();
}

void MyTabBar::paintEvent(QPaintEvent*)
{
    const TabBarSizes s = sizes();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(0, 0, width(), s.barHeight));

    const double stripLeft = s.sideMargin - shift();
    painter.fillRect(
        QRectF(stripLeft, s.barHeight - s.lineThickness, s.tabWidth * m_tabs.size(), s.lineThickness),
        MainColors::middle1);

    painter.setFont(labelFont());
    const QFontMetricsF metrics(painter.font());
    for (int i = 0; i < m_tabs.size(); ++i) {
        const QRectF rect = tabRect(i);
        if (rect.right() < 0 || rect.left() > width()) {
            continue;
        }
        painter.setPen(labelColor(i));
        const QRectF textRect = rect.adjusted(0, 0, 0, -s.lineThickness);
        if (m_glyphTabs) {
            const double side = std::min(textRect.height(), metrics.height()) * 1.2;
            AppIcons::paintGlyph(painter,
                QRectF(textRect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), m_tabs[i],
                labelColor(i));
            continue;
        }
        const QString label = elideWithDots(metrics, m_tabs[i], textRect.width());
        painter.drawText(
            textRect, static_cast<int>(labelAlignment(i) | Qt::AlignVCenter | Qt::TextSingleLine), label);
    }

    QPainterPath highlight;
    highlight.addRoundedRect(QRectF(s.sideMargin, s.barHeight - s.lineThickness, s.tabWidth, s.lineThickness),
        s.lineThickness / 2, s.lineThickness / 2);
    painter.fillPath(highlight, MainColors::ultraLight);
}

void MyTabBar::layoutDots()
{
    const TabBarSizes s = sizes();
    // Tablet and regular share a margin of 8, so a change between them keeps the dots and just
    // places them anew.
    if (m_dots.empty() || m_dots.front()->margin() != s.dotMargin) {
        // A dot's margin is fixed when it is made; a new size class makes new dots.
        for (GrooveDot* dot : m_dots) {
            delete dot;
        }
        m_dots.clear();
        for (int i = 0; i < m_tabs.size(); ++i) {
            auto* dot = new GrooveDot(i == m_currentIndex, s.dotMargin, this);
            dot->show();
            m_dots.push_back(dot);
        }
    }
    const double rowTop = s.barHeight + s.dotRowMargin;
    const double rowHeight = s.dotRowHeight;
    // Each dot is a square of the row's height with its margin inside.
    const double side = rowHeight;
    const double rowWidth = side * static_cast<double>(m_dots.size());
    // Centres the row: three dots of 24 in a width of 400 take 72, so the first starts at 164.
    double x = (width() - rowWidth) / 2;
    for (GrooveDot* dot : m_dots) {
        dot->setGeometry(QRectF(x, rowTop, side, rowHeight).toRect());
        x += side;
    }
}

void MyTabBar::resizeEvent(QResizeEvent*)
{
    layoutDots();
}

void MyTabBar::showEvent(QShowEvent*)
{
    updateGeometry();
    layoutDots();
}

void MyTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().y() > sizes().barHeight) {
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressPos = m_lastPos = event->position();
}

void MyTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    // The distance since the last event, not since the press, so it stands for speed: one step of
    // 10 passes kDragStep, five steps of 2 do not.
    const double step = event->position().x() - m_lastPos.x();
    m_lastPos = event->position();
    if (std::abs(event->position().x() - m_pressPos.x()) >= QApplication::startDragDistance()) {
        m_dragged = true;
    }
    // Only a fast drag turns to the first or the last tab.
    if (step > kDragStep) {
        changeToPage(0);
    } else if (step < -kDragStep) {
        changeToPage(lastPageIndex());
    }
}

void MyTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    if (m_dragged) {
        return;
    }
    // tabRect follows the strip, so a tap during a slide picks the tab drawn there. A release
    // below the bar hits no tab.
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (tabRect(i).contains(event->position())) {
            changeToPage(i);
            return;
        }
    }
}

} // namespace sonorell
