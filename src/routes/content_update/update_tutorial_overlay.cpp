/*
 * Covers the phase page with a dark barrier and a centred card that holds a tutorial viewer, a
 * progress bar and a line of text. The startup, orchestration, download, install and optional demo
 * states are all bound to refresh(), which works out anew whether the overlay is wanted and what
 * it shows. UpdateProgress::of() reduces the phase and the task lists to one share of ended tasks,
 * or to nothing, which hides the overlay. Placing the card comes last, because it measures
 * children that must already be shown.
 */
#include "routes/content_update/update_tutorial_overlay.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/download/download_bloc.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/painting/blur.h"
#include "routes/content_update/content_update_widgets.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr double kCardRadius = 16;
constexpr int kCardInset = 24;
constexpr double kCardElevation = 8;
constexpr double kViewerShare = 0.7;
// The card keeps this far from the overlay's sides and grows no wider than a reading width.
constexpr int kCardMargin = 16;
constexpr int kMaxCardWidth = 720;
constexpr int kCardWidthWithoutViewer = 360;

// The share of tasks that hold one of the `Ended` alternatives. With eight tasks, three completed
// and one failed, and both types passed, the result is 4 / 8 = 0.5. An empty list gives 0 rather
// than a division by zero.
template <typename Task, typename... Ended> double endedShare(const QList<Task>& tasks)
{
    if (tasks.isEmpty()) {
        return 0;
    }
    const auto ended = std::count_if(tasks.cbegin(), tasks.cend(),
        [](const Task& task) { return (std::holds_alternative<Ended>(task) || ...); });
    return static_cast<double>(ended) / static_cast<double>(tasks.size());
}

// A card on the overlay: the dark surface with the shadow of its elevation.
class OverlayCard : public QWidget {
public:
    explicit OverlayCard(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("update_overlay_card"));
    }

    // The visible card is 8 pixels smaller than the widget on each side, which leaves room for the
    // shadow. A widget 376 wide shows a card 360 wide.
    QRectF surface() const
    {
        const double margin = kCardElevation;
        return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(surface(), kCardRadius, kCardRadius);
        painter.drawImage(QPointF(0, 0), shadow(shape, painter.device()->devicePixelRatioF()));
        painter.fillPath(shape, MainColors::dark);
    }

private:
    // Material's elevation 8 casts a soft shadow a little below the card. Blurred once per size:
    // the card repaints with every progress step.
    const QImage& shadow(const QPainterPath& shape, qreal pixelRatio)
    {
        // The cache is keyed by size in device pixels: 376 x 200 at a ratio of 1.5 makes an image
        // of 564 x 300. The path needs no comparison, since surface() derives it from the widget's
        // size.
        const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
        if (m_shadow.size() != pixels) {
            m_shadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_shadow.setDevicePixelRatio(pixelRatio);
            m_shadow.fill(Qt::transparent);
            QPainter painter(&m_shadow);
            painter.setRenderHint(QPainter::Antialiasing);
            // The shadow lies half the elevation, 4 pixels, lower than the card.
            // QColor::fromRgba() keeps the alpha of 0x99, about 60 percent, which the plain QColor
            // constructor would drop.
            fillPathBlurred(painter, shape.translated(0, kCardElevation / 2), QColor::fromRgba(0x99000000),
                blurSigma(kCardElevation));
        }
        return m_shadow;
    }

    QImage m_shadow;
};

} // namespace

std::optional<UpdateProgress> UpdateProgress::of(
    UpdateOrchestrationPhase phase, const DownloadState& downloads, const InstallState& installs)
{
    // Progress made in other phases, such as a background download, is not reported.
    if (phase != UpdateOrchestrationPhase::download && phase != UpdateOrchestrationPhase::install) {
        return std::nullopt;
    }
    // Installation is asked first, so its share wins when downloads are in progress as well.
    if (installs.phase() == InstallPhase::progress) {
        QList<InstallTask> tasks;
        for (const InstallTaskEntry& entry : installs.tasks()) {
            tasks << entry.task;
        }
        return UpdateProgress { endedShare<InstallTask, InstallCompleted, InstallFailed>(tasks),
            QStringLiteral("installed") };
    }
    if (downloads.phase() == DownloadPhase::progress) {
        return UpdateProgress { endedShare<DownloadTask, DownloadCompleted, DownloadFailed>(
                                    downloads.tasks()),
            QStringLiteral("downloaded") };
    }
    return std::nullopt;
}

QString UpdateProgress::text() const
{
    // One decimal is kept: a value of 0.375 with the word "installed" reads "37.5% installed".
    return QString::number(value * 100, 'f', 1) + QStringLiteral("% ") + word;
}

// The four holders passed by reference are stored as such and must outlive the overlay; `demoMode`
// and `viewerFactory` may be null.
UpdateTutorialOverlay::UpdateTutorialOverlay(StartupCubit& startup, UpdateOrchestrationBloc& orchestration,
    DownloadBloc& downloads, InstallQueue& installs, DemoModeBloc* demoMode,
    std::shared_ptr<ITutorialViewerFactory> viewerFactory, QWidget* parent)
    : QWidget(parent)
    , m_startup(startup)
    , m_orchestration(orchestration)
    , m_downloads(downloads)
    , m_installs(installs)
    , m_demoMode(demoMode)
    , m_viewerFactory(std::move(viewerFactory))
    , m_card(new OverlayCard(this))
    , m_bar(new LinearProgressBar(0, m_card))
    , m_label(dialogText(QString(), 16, QFont::Normal, Qt::AlignCenter, Qt::PlainText, m_card))
{
    setObjectName(QStringLiteral("update_tutorial_overlay"));
    m_label->setObjectName(QStringLiteral("update_overlay_progress_text"));
    auto* column = new QVBoxLayout(m_card);
    // Margins count from the widget's edge, not the visible card's, so the shadow's 8 pixels are
    // added to the inset: 24 + 8 = 32.
    const int inset = kCardInset + static_cast<int>(kCardElevation);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(16);
    column->addWidget(m_bar);
    column->addWidget(m_label);

    bindState(*this, m_startup, [this](const StartupState&) { refresh(); });
    bindState(*this, m_orchestration, [this](const UpdateOrchestrationStatePtr&) { refresh(); });
    bindState(*this, m_downloads, [this](const DownloadState&) { refresh(); });
    bindState(*this, m_installs, [this](const InstallState&) { refresh(); });
    if (m_demoMode) {
        bindState(*this, *m_demoMode, [this](const DemoModeStates&) { refresh(); });
    }
    refresh();
}

bool UpdateTutorialOverlay::isDemo() const
{
    return m_demoMode && std::holds_alternative<DemoEnabled>(m_demoMode->state());
}

// One reason is enough, so turning the toggle off does not hide the overlay during a first
// installation or a demo.
bool UpdateTutorialOverlay::isWanted() const
{
    const StartupState& startup = m_startup.state();
    return startup.overlayVisible() || startup.isFirstInstallation().value_or(false) || isDemo();
}

void UpdateTutorialOverlay::refresh()
{
    // Runs before the visibility test, so the presets are queued even if the overlay stays hidden.
    // The flag is set ahead of add() because a changed install state leads back into refresh(),
    // which must not queue them twice.
    if (m_startup.state().isDbEmpty() && !m_userPresetsQueued) {
        m_userPresetsQueued = true;
        m_installs.add(UserPresetInstallationEvent());
    }
    const std::optional<UpdateProgress> progress = isWanted()
        ? UpdateProgress::of(m_orchestration.phase(), m_downloads.state(), m_installs.state())
        : std::nullopt;
    if (!progress) {
        hide();
        return;
    }
    const TutorialType type = isDemo() ? TutorialType::demo : TutorialType::manual;
    // The viewer is made when there is first progress to show and replaced only when the type
    // changes. The type is recorded even if the factory returns null, so it is not asked again on
    // each refresh.
    if (m_viewerFactory && m_viewerType != type) {
        delete m_viewer;
        m_viewer = m_viewerFactory->create(type, viewerHeight(), m_card);
        m_viewerType = type;
        if (m_viewer) {
            m_viewer->setObjectName(QStringLiteral("update_overlay_tutorial"));
            static_cast<QVBoxLayout*>(m_card->layout())->insertWidget(0, m_viewer);
        }
    }
    showProgress(progress->value);
    if (const QString text = progress->text(); text != m_label->text()) {
        m_label->setText(text);
    }
    show();
    raise();
    // Measured once shown: the layout leaves out children that are not shown yet.
    placeViewer();
}

void UpdateTutorialOverlay::showProgress(double value)
{
    if (m_bar->value() == value) {
        return;
    }
    // The bar is drawn for one value; a new value gets a new bar in its place.
    auto* column = static_cast<QVBoxLayout*>(m_card->layout());
    // The new bar goes in while the old one is still in the column, because its index marks the
    // place. It is shown by hand so that placeViewer() counts it when measuring.
    auto* bar = new LinearProgressBar(value, m_card);
    column->insertWidget(column->indexOf(m_bar), bar);
    bar->show();
    delete m_bar;
    m_bar = bar;
}

// Taken from the height of the top-level window, not of the overlay; the cast drops the fraction,
// so 1001 gives 700.
int UpdateTutorialOverlay::viewerHeight() const
{
    const QWidget* screen = window();
    return static_cast<int>(screen->height() * kViewerShare);
}

void UpdateTutorialOverlay::placeViewer()
{
    if (m_viewer) {
        m_viewer->setFixedHeight(viewerHeight());
    }
    // An overlay 1000 wide allows 968. With a viewer the card takes 720 + 16 = 736, the 16 being
    // its shadow borders; without one it takes 376. An overlay 400 wide limits either to 368, and
    // one narrower than 32 gives 0 instead of a negative width.
    const int widest = std::max(0, width() - 2 * kCardMargin);
    const int wanted = m_viewer ? kMaxCardWidth : kCardWidthWithoutViewer;
    const int cardWidth = std::min(widest, wanted + 2 * static_cast<int>(kCardElevation));
    // The text and the bar change with every step: measure anew.
    QLayout* column = m_card->layout();
    column->invalidate();
    // Wrapped text grows taller as the card gets narrower, so the height is asked for at the
    // chosen width where the layout supports that.
    const int cardHeight
        = column->hasHeightForWidth() ? column->heightForWidth(cardWidth) : column->sizeHint().height();
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void UpdateTutorialOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

void UpdateTutorialOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the card within the overlay, so it has to be placed by hand after each
    // resize.
    placeViewer();
}

// The barrier is not dismissible: taps on it end here.
void UpdateTutorialOverlay::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler would ignore the press, and Qt would then pass it on to the parent.
    event->accept();
}

void UpdateTutorialOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace sonorell
