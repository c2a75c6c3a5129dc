#include "common/widgets/responsive_builder.h"

#include "common/constants/app_switches.h"

#include <QEvent>
#include <QStackedLayout>

namespace sonorell {

ResponsiveBuilder::ResponsiveBuilder(QWidget* standard, QWidget* small, QWidget* large, QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_standard(standard), m_small(small), m_large(large)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : {m_standard, m_small, m_large}) {
        if (child != nullptr) {
            m_stack->addWidget(child);
        }
    }
    reevaluate();
}

QWidget* ResponsiveBuilder::currentChild() const { return m_stack->currentWidget(); }

QSize ResponsiveBuilder::windowSize(const QWidget* context)
{
    const QWidget* window = context->window();
    return window != nullptr ? window->size() : context->size();
}

bool ResponsiveBuilder::wouldUseSmall(const QWidget* context) { return wouldUseSmallLayout(windowSize(context)); }

bool ResponsiveBuilder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        reevaluate();
    }
    return QWidget::eventFilter(watched, event);
}

void ResponsiveBuilder::showEvent(QShowEvent* event)
{
    watchWindow();
    reevaluate();
    QWidget::showEvent(event);
}

void ResponsiveBuilder::resizeEvent(QResizeEvent* event)
{
    watchWindow();
    reevaluate();
    QWidget::resizeEvent(event);
}

void ResponsiveBuilder::watchWindow()
{
    QWidget* current = window();
    if (current == m_watchedWindow || current == this) {
        return;
    }
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
    m_watchedWindow = current;
    m_watchedWindow->installEventFilter(this);
}

void ResponsiveBuilder::reevaluate()
{
    const ResponsiveLayout layout = chooseResponsiveLayout(windowSize(this), m_small != nullptr, m_large != nullptr,
                                                           appSwitches().forceStandardLayout);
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
