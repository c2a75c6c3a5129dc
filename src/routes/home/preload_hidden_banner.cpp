#include "routes/home/preload_hidden_banner.h"

#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/modal/modal_route.h"
#include "utils/time/timeout_scheduler.h"

#include <QChildEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>

namespace sonorell {

PreloadHiddenBanner::PreloadHiddenBanner(
    QWidget* content, std::shared_ptr<ITimeoutScheduler> scheduler, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_hidden(new QGraphicsOpacityEffect(this))
    , m_scheduler(std::move(scheduler))
{
    setObjectName(QString::fromLatin1(kTypeName));
    m_content->setParent(this);
    // Qt paints nothing below a fully transparent effect, which would keep the web page from
    // loading; this opacity shows as transparent on every 8-bit channel.
    m_hidden->setOpacity(kHiddenOpacity);
    m_content->setGraphicsEffect(m_hidden);
    // Inert: presses go past the hidden content as if it were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
}

PreloadHiddenBanner::~PreloadHiddenBanner()
{
    stopWatching();
}

bool PreloadHiddenBanner::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !m_inserted) {
        m_inserted = true;
        inserted();
    }
    return QWidget::event(event);
}

void PreloadHiddenBanner::inserted()
{
    if (m_revealed) {
        return;
    }
    QPointer<PreloadHiddenBanner> self(this);
    m_revealTimer = m_scheduler->schedule(kRevealDelay, [self] {
        if (self) {
            self->reveal();
        }
    });
    // A route pushed above this one is a child the layer shows on top of it.
    if (ModalRoute* route = ModalRoute::of(this)) {
        m_layer = qobject_cast<ModalLayer*>(route->parentWidget());
        if (m_layer) {
            m_layer->installEventFilter(this);
        }
    }
}

bool PreloadHiddenBanner::eventFilter(QObject* watched, QEvent* event)
{
    // Polished when shown, once the route is complete and on top of the layer.
    if (watched == m_layer && event->type() == QEvent::ChildPolished) {
        QObject* shown = static_cast<QChildEvent*>(event)->child();
        if (shown != ModalRoute::of(this) && shown == m_layer->topRoute()) {
            reveal();
        }
    }
    return false;
}

void PreloadHiddenBanner::reveal()
{
    if (m_revealed) {
        return;
    }
    m_revealed = true;
    stopWatching();
    m_content->setGraphicsEffect(nullptr);
    m_hidden = nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    update();
}

void PreloadHiddenBanner::stopWatching()
{
    m_revealTimer.reset();
    if (m_layer) {
        m_layer->removeEventFilter(this);
        m_layer = nullptr;
    }
}

void PreloadHiddenBanner::resizeEvent(QResizeEvent*)
{
    m_content->setGeometry(rect());
}

} // namespace sonorell
