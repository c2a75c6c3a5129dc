/*
 * Keeps up to three children in one stacked layout and shows the one chooseResponsiveLayout picks
 * for the size of the enclosing window, not of this widget. The choice is made on construction,
 * then again on show, on resize and when the WindowSizeWatch calls back.
 */
#include "common/widgets/responsive_builder.h"

#include "common/constants/app_switches.h"
#include "common/widgets/window_size_watch.h"

#include <QStackedLayout>

namespace sonorell {

ResponsiveBuilder::ResponsiveBuilder(QWidget* standard, QWidget* small, QWidget* large, QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_standard(standard)
    , m_small(small)
    , m_large(large)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : { m_standard, m_small, m_large }) {
        if (child != nullptr) {
            m_stack->addWidget(child);
        }
    }
    // Without a parent, window() is this widget itself, so this first choice may rest on a passing
    // size; showEvent chooses again.
    reevaluate();
    // The window can change size while this widget keeps its own, which resizeEvent alone would
    // miss.
    new WindowSizeWatch(this, [this] { reevaluate(); });
}

QWidget* ResponsiveBuilder::currentChild() const
{
    return m_stack->currentWidget();
}

QSize ResponsiveBuilder::windowSize(const QWidget* context)
{
    const QWidget* window = context->window();
    return window != nullptr ? window->size() : context->size();
}

bool ResponsiveBuilder::wouldUseSmall(const QWidget* context)
{
    return wouldUseSmallLayout(windowSize(context));
}

void ResponsiveBuilder::showEvent(QShowEvent* event)
{
    reevaluate();
    QWidget::showEvent(event);
}

void ResponsiveBuilder::resizeEvent(QResizeEvent* event)
{
    reevaluate();
    QWidget::resizeEvent(event);
}

void ResponsiveBuilder::reevaluate()
{
    const ResponsiveLayout layout = chooseResponsiveLayout(
        windowSize(this), m_small != nullptr, m_large != nullptr, appSwitches().forceStandardLayout);
    QWidget* target = m_standard;
    if (layout == ResponsiveLayout::small) {
        target = m_small;
    } else if (layout == ResponsiveLayout::large) {
        target = m_large;
    }
    if (m_stack->currentWidget() != target) {
        m_stack->setCurrentWidget(target);
    }
}

} // namespace sonorell
