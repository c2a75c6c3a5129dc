/*
 * Builds the frame that full-window pages share and opens such pages as modal routes. The
 * constructor puts the header bar into a column, and a subclass then adds its content below with
 * setBody. The page paints its own background, and push hands it to the modal layer and waits
 * until the route closes.
 */
#include "common/widgets/dialogs/page_scaffold.h"

#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sonorell {

PageScaffold::PageScaffold(const QString& title, const QString& closeKey, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_title(dialogText(title, 20, QFont::Medium, Qt::AlignLeft | Qt::AlignVCenter))
    , m_close(new CircleButton(
          closeKey,
          IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24)),
          [this] {
              // The route is searched for at the press, because the page is built before push
              // places it in one; without a route nothing happens.
              if (ModalRoute* route = ModalRoute::of(this)) {
                  route->close();
              }
          },
          34))
{
    m_title->setObjectName(QStringLiteral("page_title"));
    m_close->setToolTip(QStringLiteral("Close"));
    auto* bar = new QWidget();
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    // The stretch gives the title all the width the button leaves.
    row->addWidget(m_title, 1);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(bar);
}

void PageScaffold::setBody(QWidget* body)
{
    // The bar is fixed at 56 and the body has the only stretch, so it gets the rest of the height:
    // 544 in a page 600 high. A second call would add another body below the first, not replace
    // it.
    m_column->addWidget(body, 1);
}

void PageScaffold::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::instance().palette.color(QPalette::Window));
}

QScrollArea* PageScaffold::scrollArea(QWidget* content)
{
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(AppScrollBehavior::thinScrollBarStyle());
    // An unfilled viewport lets what lies behind the area show through.
    scroll->viewport()->setAutoFillBackground(false);
    if (content) {
        scroll->setWidget(content);
    }
    // Returned without a parent: the caller has to place it in a layout or a widget that takes it
    // over.
    return scroll;
}

QCoro::Task<void> PageScaffold::push(
    QWidget* context, PageScaffold* page, std::shared_ptr<const AppScope> scope)
{
    auto closed = ModalLayer::of(context)->open(page, ModalRouteOptions::page(), std::move(scope));
    // The value the route closes with is dropped; a page only reports that it has closed.
    co_await std::move(closed);
}

} // namespace sonorell
