/*
 * Puts the close bar and the manual's viewer in one column and opens the pair as a modal route, in
 * a coroutine that ends once the route has closed.
 */
#include "features/drawer/view/tutorial/tutorial_screen_v2.h"

#include "common/constants/main_colors.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/drawer/view/close_app_bar.h"
#include "features/drawer/view/tutorial/tutorial_widget_v2.h"

#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

TutorialScreenV2::TutorialScreenV2(std::function<void()> onClose, int windowHeight, QWidget* parent)
    : QWidget(parent)
    , m_appBar(new CloseAppBar(QString::fromLatin1(kCloseButtonKey), {}, onClose))
    , m_viewer(new TutorialWidgetV2(TutorialType::manual, onClose, windowHeight, false))
{
    setObjectName(QStringLiteral("tutorial_screen_v2"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_viewer, 1);
}

QCoro::Task<void> TutorialScreenV2::open(QWidget* context, std::function<void()> onClose)
{
    ModalRouteOptions options;
    options.placement = ModalPlacement::fullWindow;
    // The viewer caps its pictures by this height: a window 800 high allows pictures up to 480.
    const int height = context && context->window() ? context->window()->height() : 0;
    auto closed = ModalLayer::of(context)->open(new TutorialScreenV2(std::move(onClose), height), options);
    co_await std::move(closed);
}

void TutorialScreenV2::paintEvent(QPaintEvent*)
{
    // The pages in the viewer switch off their own background, so this colour shows behind their
    // text.
    QPainter(this).fillRect(rect(), MainColors::dark);
}

} // namespace sonorell
