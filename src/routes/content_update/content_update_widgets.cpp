/*
 * Builds the shared pieces of the content update pages, from columns and status rows to a progress
 * bar and the return to the start page. A widget made without a parent belongs to the caller until
 * a layout takes it. The column functions hand back a view and its layout, so the layout can be
 * filled and the view given to replaceView(). HomeAfterCompletion listens to the update state and
 * navigates once.
 */
#include "routes/content_update/content_update_widgets.h"

#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/constants/main_colors.h"
#include "common/constants/accent_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/utils/util.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "core/navigation/i_navigator.h"
#include "common/widgets/alias/alias_item_text_list_builder.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "utils/service_locator/service_locator.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

QWidget* divider()
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // A plain HLine is painted in the WindowText colour, so that role sets the line's colour.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, MainColors::middle2);
    line->setPalette(palette);
    return line;
}

QList<Alias> developerDeletedAliases()
{
    ServiceLocator& locator = ServiceLocator::instance();
    if (!Util::isDeveloper() || !locator.isRegistered<DeletedAssetsCache>()) {
        return {};
    }
    return locator.get<DeletedAssetsCache>()->aliases;
}

// The new widget comes back through view, its layout as the result; the inset applies left and
// right only.
QVBoxLayout* newColumn(QWidget*& view, int sideInset)
{
    view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(sideInset, 0, sideInset, 0);
    layout->setSpacing(0);
    return layout;
}

void replaceView(QWidget& page, QPointer<QWidget>& current, QWidget* next)
{
    // Hidden at once so the two views do not show together; deleted later because the swap may be
    // running inside a signal of the old view. A view already gone leaves the QPointer null and is
    // skipped.
    if (current) {
        current->hide();
        current->deleteLater();
    }
    current = next;
    page.layout()->addWidget(next);
}

QWidget* candidateDisplay(const DownloadedInstallCandidate& candidate)
{
    if (candidate.aliasModel) {
        return new AliasModelWidget(*candidate.aliasModel);
    }
    // Without an alias model the bare file name stands in: /tmp/pack.zip shows as pack.zip.
    return updateText(QFileInfo(candidate.filePath).fileName(), AliasItemTextListBuilder::kNameSize,
        Qt::white, Qt::AlignLeft);
}

QVBoxLayout* newLogoColumn(QWidget*& view, GlowState glow, bool animate, int sideInset)
{
    QVBoxLayout* layout = newColumn(view, sideInset);
    layout->addSpacing(kLogoGap);
    layout->addWidget(updateLogo(glow, animate));
    layout->addSpacing(kLogoGap);
    return layout;
}

QWidget* updateLogo(GlowState glow, bool animate, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(new StatefulSRLogo(glow, animate));
    layout->addStretch(1);
    return row;
}

QLabel* trailingText(const QString& text, const QColor& color)
{
    return updateText(text, 14, color, Qt::AlignRight | Qt::AlignVCenter);
}

// Lays out an optional mark, the alias and an optional trailing widget in a row. The alias column
// takes the spare width by its stretch of 1; trailing may be null. The widgets passed in end up
// owned by the row.
QWidget* statusRow(const std::optional<StatusMark>& mark, QWidget* alias, QWidget* trailing,
    const QString& under, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("status_row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    if (mark) {
        layout->addWidget(IconView::glyph(mark->icon, mark->iconColor, 24), 0, Qt::AlignVCenter);
    }
    if (under.isEmpty()) {
        layout->addWidget(alias, 1);
    } else {
        auto* stacked = new QWidget;
        auto* column = new QVBoxLayout(stacked);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(alias);
        column->addWidget(updateText(under, 12, MainColors::light2, Qt::AlignLeft));
        layout->addWidget(stacked, 1);
    }
    if (trailing != nullptr) {
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

ScrollingColumn::ScrollingColumn(int sideInset, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Content follows the viewport's width down to its own minimum; with the horizontal bar off,
    // anything wider is cut off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(AppScrollBehavior::thinScrollBarStyle());
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(sideInset, 0, sideInset, 0);
    m_column->setSpacing(0);
    // Keeps a few rows together at the top instead of spreading them over the height.
    m_column->setAlignment(Qt::AlignTop);
    scroll->setWidget(content);
    // setWidget fills the content's background; the page's shows through instead.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Values outside 0 to 1 are clamped, so 1.4 paints as a full bar.
LinearProgressBar::LinearProgressBar(double value, QWidget* parent)
    : QWidget(parent)
    , m_value(std::clamp(value, 0.0, 1.0))
{
    setObjectName(QStringLiteral("linear_progress_bar"));
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinearProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor track = AccentColors::color1;
    track.setAlphaF(0.25F);
    painter.fillRect(rect(), track);
    // At width 200 and value 0.25 the solid part is 50 wide over the pale track.
    painter.fillRect(QRectF(0, 0, width() * m_value, height()), AccentColors::color1);
}

// The listener keeps the navigator by reference, so the navigator must outlive the wait.
HomeAfterCompletion::HomeAfterCompletion(
    QWidget& page, const UpdateOrchestrationBloc& orchestration, INavigator& navigator)
    : QObject(&page)
{
    // A child of the page: when the page goes, so does the wait, and nothing navigates.
    m_subscription = orchestration.listen([this, &navigator](const UpdateOrchestrationStatePtr& state) {
        if (state->phase() != UpdateOrchestrationPhase::completed) {
            return;
        }
        // Cancelled before navigating, so a further completed state cannot navigate again while
        // deleteLater() waits for the event loop; direct deletion would destroy the listener while
        // it runs.
        m_subscription.cancel();
        navigator.go(QStringLiteral("/"));
        deleteLater();
    });
}

} // namespace sonorell
