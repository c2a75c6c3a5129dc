/*
 * Shows the banner web view over a blurred, darkened still of what lies below, taken once at
 * construction, so later changes beneath do not show.
 */
#include "routes/home/banner_dialog_content.h"

#include "common/widgets/banner/sr_web_view_page.h"
#include "common/widgets/banner/sr_web_view_screen.h"
#include "common/widgets/painting/blur.h"

#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

BannerDialogContent::BannerDialogContent(SRWebViewScreen* screen, QWidget* below, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("banner_dialog_content"));
    if (below) {
        m_backdrop = blurredGrab(below, kBlurSigma);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The shares are stretch factors: a height of 900 divides into 90, 720 and 90.
    column->addStretch(kOuterShare);
    column->addWidget(m_screen, kMiddleShare);
    column->addStretch(kOuterShare);
}

void BannerDialogContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without a widget below there is no image, and just the dimming is painted.
    if (!m_backdrop.isNull()) {
        painter.drawImage(rect(), m_backdrop);
    }
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, kDimOpacity));
}

} // namespace sonorell
