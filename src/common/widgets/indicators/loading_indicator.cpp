/*
 * Stacks the logo and the dotted text in one column and paints an optional backdrop behind them.
 * The logo is created already animating, so the indicator needs no start call.
 */
#include "common/widgets/indicators/loading_indicator.h"

#include "common/widgets/indicators/dots_animated_text.h"
#include "common/widgets/indicators/stateful_sr_logo.h"

#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

LoadingIndicator::LoadingIndicator(QWidget* parent, QColor backgroundColor)
    : QWidget(parent)
    , m_backgroundColor(backgroundColor)
    , m_logo(new StatefulSRLogo(GlowState::none, true, this))
    , m_dots(new DotsAnimatedText(QStringLiteral("Loading"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the pair
    // vertically centred.
    layout->addStretch(1);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(m_dots, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void LoadingIndicator::paintEvent(QPaintEvent*)
{
    // The default colour has alpha 0 and skips the fill, leaving whatever lies behind visible.
    if (m_backgroundColor.alpha() > 0) {
        QPainter(this).fillRect(rect(), m_backgroundColor);
    }
}

} // namespace sonorell
