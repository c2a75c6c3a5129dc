#include "features/soundboard/view/slider_horizontal_layout.h"

#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/constants/main_colors.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/slider/sr_slider.h"
#include "common/widgets/window_size_watch.h"
#include "features/soundboard/view/slider_style.h"
#include "utils/responsive/responsive.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

SliderHorizontalLayout::SliderHorizontalLayout(const QString& title, SRSlider* slider, QWidget* labels,
    double extraSpacing, SysGestureExclusionBloc* exclusion, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_slider(slider)
    , m_labels(labels)
    , m_box(new QWidget(this))
    , m_extraSpacing(extraSpacing)
    , m_exclusion(exclusion)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (!m_labels) {
        m_labels = new QLabel(QString(), this);
    }
    m_labels->setParent(this);
    m_box->setObjectName(QStringLiteral("slider_box"));
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_slider);
    // The slider lies over the title and the labels and takes the input there.
    m_box->raise();
    chooseForm();
    new WindowSizeWatch(this, [this] { chooseForm(); });
    // The laid-out box is only known once the layout has been shown.
    runAfterFirstFrameIfMounted(this, [this] { registerExclusion(); });
}

int SliderHorizontalLayout::boxHeight() const
{
    if (m_compact) {
        return kCompactBoxHeight;
    }
    const QSize window = ResponsiveBuilder::windowSize(this);
    const bool large = window.width() > 768 && window.height() >= 1000;
    return large ? kLargeBoxHeight : kBoxHeight;
}

QSize SliderHorizontalLayout::sizeHint() const
{
    const int title = m_title->sizeHint().height();
    if (m_compact) {
        return { m_slider->sizeHint().width(), title + kCompactBoxHeight };
    }
    return { m_slider->sizeHint().width(), normalForm().height };
}

SliderHorizontalLayout::NormalForm SliderHorizontalLayout::normalForm() const
{
    // The slider's middle line runs through the middle of the space between the title and the
    // labels, so its thumb stays clear of both whatever the box's height and the fonts.
    const int title = m_title->sizeHint().height();
    const int labels = m_labels->sizeHint().height();
    const int space = static_cast<int>(kTitleSpacing + m_extraSpacing);
    const int box = boxHeight();
    const int middle = std::max(box / 2, title + space / 2);
    NormalForm form;
    form.titleTop = middle - space / 2 - title;
    form.labelsTop = form.titleTop + title + space;
    form.boxTop = middle - box / 2;
    form.height = std::max(form.boxTop + box, form.labelsTop + labels);
    return form;
}

void SliderHorizontalLayout::chooseForm()
{
    // The small-window test alone decides; neither the force-standard-layout switch nor the
    // compact-sliders developer switch changes it.
    m_compact = wouldUseSmallLayout(ResponsiveBuilder::windowSize(this));
    const double titleSize = m_compact ? kCompactTitleSize : responsiveFontSize(this);
    m_title->setFont(soundboardFont(titleSize, QFont::Medium));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, MainColors::ultraLight);
    m_title->setPalette(palette);
    m_labels->setVisible(!m_compact);
    m_announcedHint = sizeHint();
    updateGeometry();
    relayout();
}

void SliderHorizontalLayout::relayout()
{
    const int width = this->width();
    const int title = m_title->sizeHint().height();
    m_title->setGeometry(0, 0, width, title);
    if (m_compact) {
        m_box->setGeometry(0, title, width, kCompactBoxHeight);
        return;
    }
    const NormalForm form = normalForm();
    m_title->setGeometry(0, form.titleTop, width, title);
    m_labels->setGeometry(0, form.labelsTop, width, m_labels->sizeHint().height());
    m_box->setGeometry(0, form.boxTop, width, boxHeight());
}

void SliderHorizontalLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SliderHorizontalLayout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    chooseForm();
}

bool SliderHorizontalLayout::event(QEvent* event)
{
    // The title or the labels ask for another height (their font follows the window); only a
    // change of the layout's own goes on to the page.
    if (event->type() == QEvent::LayoutRequest) {
        if (const QSize hint = sizeHint(); hint != m_announcedHint) {
            m_announcedHint = hint;
            updateGeometry();
        }
        relayout();
    }
    return QWidget::event(event);
}

void SliderHorizontalLayout::registerExclusion()
{
    if (!m_exclusion || m_exclusion->isClosed()) {
        return;
    }
    QPointer<QWidget> box = m_box;
    m_exclusion->add(SysGestureExclusionAdded([box]() -> std::optional<SysGestureExclusionBox> {
        if (!box || !box->isVisible()) {
            return std::nullopt;
        }
        return SysGestureExclusionBox { QRectF(box->mapToGlobal(QPointF(0, 0)), QSizeF(box->size())),
            box->devicePixelRatioF() };
    }));
}

} // namespace sonorell
