/*
 * Builds the mixer dialog as one column of widgets and fits the parts that depend on width later.
 * The constructor stacks the labels, the triangle, the corner row and the main volume, but no
 * union line yet. Both event() and resizeEvent() lead to fitContent(), which sizes the triangle,
 * the corner row and the line from the dialog's width and the window's height. Moves in the
 * triangle go through onMixerChanged() to the VolumeControlsBloc taken from the caller's scope.
 */
#include "features/soundboard/view/volume_mixer_screen.h"

#include "common/constants/main_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/painters/union_line.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/main_volume_controls_view.h"
#include "features/soundboard/view/slider_style.h"
#include "features/soundboard/view/volume_control_triangle_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

constexpr double kTextSize = 18;
constexpr int kCornerInset = 20;
constexpr int kUnionLineInset = 100;

// The colour goes in through the WindowText role, which QLabel paints its text with; the parent
// owns the label.
QLabel* text(const QString& content, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setFont(soundboardFont(kTextSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// The scope is copied, not moved, into m_scope, because m_volumes is still looked up through it
// afterwards.
VolumeMixerScreen::VolumeMixerScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(QString::fromUtf8(kTitle), QString::fromUtf8(kCloseButtonKey)), {},
        kDefaultMargins, parent)
    , m_scope(std::make_shared<AppScope>(scope))
    , m_position(std::make_shared<VolumeControlTriangleViewButtonCubit>())
    , m_volumes(requiredInScope<VolumeControlsBloc>(*scope))
{
    UsageTracker::instance().report(UsageEvent::TriangleVolumeOpened);
    // Provided before the triangle and the main volume view are built, as both are handed this
    // scope.
    m_scope->provide<VolumeControlTriangleViewButtonCubit>(m_position);

    auto* body = new QWidget(this);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    m_content->addSpacing(8);
    m_content->addWidget(
        text(QStringLiteral("Music"), QFont::Medium, MainColors::ultraLight, body), 0, Qt::AlignHCenter);
    m_triangle = new VolumeControlTriangleView(
        *m_scope, 0,
        [this](double music, double local, double global) { onMixerChanged(music, local, global); }, body);
    m_content->addWidget(m_triangle, 0, Qt::AlignHCenter);
    m_cornerRow = new QWidget(body);
    // The stretch pushes the two labels to the row's ends; fitContent() gives the row the
    // triangle's width, so they stand at its lower corners.
    auto* corners = new QHBoxLayout(m_cornerRow);
    corners->setContentsMargins(kCornerInset, 0, kCornerInset, 0);
    corners->addWidget(text(QStringLiteral("Local"), QFont::Medium, MainColors::ultraLight, m_cornerRow));
    corners->addStretch(1);
    corners->addWidget(text(QStringLiteral("Global"), QFont::Medium, MainColors::ultraLight, m_cornerRow));
    m_content->addWidget(m_cornerRow, 0, Qt::AlignHCenter);
    m_content->addSpacing(4);
    // The union line is made once the content's width is known.
    m_content->addWidget(
        text(QStringLiteral("Ambience"), QFont::DemiBold, MainColors::light1, body), 0, Qt::AlignHCenter);
    m_content->addSpacing(12);
    m_mainVolume = new MainVolumeControlsView(*m_scope, body);
    auto* volumeRow = new QWidget(body);
    auto* volumeInset = new QHBoxLayout(volumeRow);
    volumeInset->setContentsMargins(kCornerInset, 0, kCornerInset, 0);
    volumeInset->addWidget(m_mainVolume);
    m_content->addWidget(volumeRow);
    m_content->addSpacing(12);
    addChild(body);
}

VolumeMixerScreen::~VolumeMixerScreen()
{
    // Runs before the base destructor deletes the child widgets, so the views still exist when the
    // cubit closes. The VolumeControlsBloc came from the caller's scope and is left open.
    m_position->close();
}

QCoro::Task<void> VolumeMixerScreen::open(QWidget* over, std::shared_ptr<const AppScope> scope)
{
    auto* screen = new VolumeMixerScreen(scope);
    // The scope may be moved only here, after the constructor has taken its copy.
    co_await PopupDialogLayout::open(over, screen, true, std::move(scope));
}

double VolumeMixerScreen::triangleSizeFor(double contentWidth, double screenHeight)
{
    // An equilateral triangle is sqrt(3)/2 times as high as it is wide, so dividing the allowed
    // height by that gives a width. On a screen 800 high, 360 are allowed, which makes about
    // 415.7: a content width of 500 is cut to that, one of 300 stays.
    return std::min(contentWidth, 0.45 * screenHeight / (std::sqrt(3.0) / 2));
}

void VolumeMixerScreen::onMixerChanged(double music, double local, double global)
{
    // The bloc can be closed while the dialog still stands; a change made then is dropped.
    if (m_volumes->isClosed()) {
        return;
    }
    m_volumes->add(VolumeControlsMusicLocalGlobalVolumeChanged(music, local, global));
}

int VolumeMixerScreen::dialogWidth() const
{
    const QSize window = ResponsiveBuilder::windowSize(this);
    return window.width() > 0 ? window.width() : kUnplacedWidth;
}

bool VolumeMixerScreen::event(QEvent* event)
{
    // The content is fitted to the window as soon as the dialog is placed in one.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // Takes the window's width, since the dialog's own may not be laid out yet; resizeEvent()
        // later passes the real one.
        fitContent(dialogWidth());
    }
    return PopupDialogLayout::event(event);
}

void VolumeMixerScreen::fitContent(int dialogWidth)
{
    const double width = dialogWidth - 2.0 * kContentMargin;
    // The same int gives exactly the same double, so the plain comparison holds. It keeps repeated
    // events from building a new line each time; the initial -1 matches no usable width.
    if (width == m_contentWidth || width <= 0) {
        return;
    }
    m_contentWidth = width;
    const double screenHeight = ResponsiveBuilder::windowSize(this).height();
    const double size = triangleSizeFor(width, screenHeight);
    m_triangle->setSize(size);
    m_cornerRow->setFixedWidth(static_cast<int>(std::lround(size)));
    // The bracket spans the content less 100; it is drawn for one width, so a new width makes a new one.
    auto* line = new UnionLine(std::max(0.0, width - kUnionLineInset));
    // The widget takes the full content width while the bracket in it is shorter: 400 for a
    // content width of 500, and 0 instead of a negative length below 100.
    line->setFixedWidth(static_cast<int>(std::lround(width)));
    if (m_unionLine) {
        m_content->replaceWidget(m_unionLine, line);
        delete m_unionLine;
    } else {
        // Two places on from the corner row skips the row itself and the spacing of 4, which puts
        // the line right above the "Ambience" label. Items added between them would shift this.
        m_content->insertWidget(m_content->indexOf(m_cornerRow) + 2, line);
    }
    m_unionLine = line;
    updateGeometry();
}

void VolumeMixerScreen::resizeEvent(QResizeEvent* event)
{
    PopupDialogLayout::resizeEvent(event);
    fitContent(width());
}

} // namespace sonorell
