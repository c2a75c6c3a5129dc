/*
 * Keeps a grid of cells in step with the selection bloc and the selected universe. Each state
 * change from either source throws the cells away and builds them again from the repository's
 * list, then places them. Row heights follow from the available width, the window height and an
 * optional limit, and the same calculation serves both the placement and the reported heights. The
 * limit applies to the placed rows and to heightForWidth(), but not to the size hint. When no cell
 * gets a button, a note is shown as well.
 */
#include "features/soundboard/view/global_ambience_icons_view.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/gui_keys.h"
#include "common/constants/main_colors.h"
#include "common/entities/global.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/view/control_panel_scope.h"
#include "features/soundboard/view/global_ambience_icon_button.h"
#include "features/soundboard/view/slider_style.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace sonorell {

namespace {

// The cell's only child fills it.
class GlobalCell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // A cell of another universe has no child, so the loop does nothing there.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->setGeometry(rect());
        }
    }
};

// Gives nullopt both when the scope has no universe holder and when its state is not a selected
// universe. The caller then creates no buttons and shows the note.
std::optional<QString> selectedUniverseTag(const StateHolder<UniverseStates>* universe)
{
    if (universe == nullptr) {
        return std::nullopt;
    }
    if (const auto* selected = std::get_if<UniverseSelectedState>(&universe->state())) {
        return selected->universe.tag();
    }
    return std::nullopt;
}

} // namespace

// The other members are looked up through m_scope, so it must stay declared first. The selection
// bloc is required, while the repository and the universe holder may be null and are tested before
// use.
GlobalAmbienceIconsView::GlobalAmbienceIconsView(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_globals(requiredInScope<GlobalSelectionBloc>(*m_scope))
    , m_repository(m_scope->find<IGlobalAssetMetadataRepository>())
    , m_universe(findHolder<UniverseBloc, StateHolder<UniverseStates>>(*m_scope))
{
    setObjectName(QStringLiteral("global_ambience_icons_view"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With a fixed vertical policy the layout takes its height from heightForWidth(), so a
    // narrower grid gets lower rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    bindState<GlobalSelectionBloc>(*this, *m_globals, [this](const auto&) { rebuild(); });
    if (m_universe) {
        bindState<StateHolder<UniverseStates>>(*this, *m_universe, [this](const auto&) { rebuild(); });
    }
    rebuild();
}

GlobalAmbienceIconButton* GlobalAmbienceIconsView::buttonAt(int index) const
{
    // Covers a negative index and one past the end; the result is also null for a cell without a
    // button.
    if (index < 0 || index >= static_cast<int>(m_cells.size())) {
        return nullptr;
    }
    return m_cells[static_cast<std::size_t>(index)]->findChild<GlobalAmbienceIconButton*>(
        QString(), Qt::FindDirectChildrenOnly);
}

void GlobalAmbienceIconsView::rebuild()
{
    for (QWidget* cell : m_cells) {
        // Deleting a cell also deletes the button inside it, so pointers from buttonAt() do not
        // survive a rebuild.
        delete cell;
    }
    m_cells.clear();
    delete m_empty;
    m_empty = nullptr;
    const std::optional<QString> universeTag = selectedUniverseTag(m_universe.get());
    const GlobalSelectionState& selection = m_globals->state();
    bool anyButton = false;
    int index = 0;
    // Stands in for the list when there is no repository, so the loop runs zero times and the note
    // appears.
    static const GlobalList none;
    for (const std::shared_ptr<Global>& global : m_repository ? m_repository->globals() : none) {
        auto* cell = new GlobalCell(this);
        cell->setObjectName(getGlobalAmbiencesIconKey(index));
        // The cell is created before this test and the index counts every global, so keys and
        // positions follow the full list. If the second of three globals belongs elsewhere, the
        // third still gets index 2 and starts the second row.
        if (universeTag && global->universe().tag() == universeTag) {
            new GlobalAmbienceIconButton(*m_scope, global, selection.isSelected(global), index, cell);
            anyButton = true;
        }
        cell->show();
        m_cells.push_back(cell);
        ++index;
    }
    if (!anyButton) {
        // An empty sheet says what belongs in it and how it gets there.
        m_empty = new QLabel(QString::fromLatin1(kEmptyText), this);
        m_empty->setObjectName(QString::fromLatin1(kEmptyKey));
        m_empty->setWordWrap(true);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setContentsMargins(0, kEmptyMargin, 0, kEmptyMargin);
        QFont font = m_empty->font();
        font.setPixelSize(14);
        m_empty->setFont(font);
        QPalette palette = m_empty->palette();
        palette.setColor(QPalette::WindowText, MainColors::light3);
        m_empty->setPalette(palette);
        m_empty->show();
    }
    updateGeometry();
    layOutCells();
}

double GlobalAmbienceIconsView::cellAspectRatio(double availableWidth) const
{
    const int screenHeight
        = ResponsiveBuilder::windowSize(m_screenReference ? m_screenReference.data() : this).height();
    if (screenHeight <= 0) {
        return 1;
    }
    // With a width of 800 and a screen height of 400 the ratio is 2, so a cell 400 wide is 200
    // high. At 400 by 800 the quotient 0.5 is raised to 1 and the cell is square.
    return std::max(1.0, availableWidth / screenHeight);
}

void GlobalAmbienceIconsView::setRowHeightLimit(int limit)
{
    if (limit == m_rowHeightLimit) {
        return;
    }
    m_rowHeightLimit = limit;
    // The minimum height depends on the limit, so it is renewed here as well as on a resize.
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    layOutCells();
}

double GlobalAmbienceIconsView::rowHeight(double width, bool limited) const
{
    const double height = (width / kColumns) / cellAspectRatio(width);
    // A limit of 0 means none; otherwise it can only lower a row, never raise it.
    return limited && m_rowHeightLimit > 0 ? std::min(height, static_cast<double>(m_rowHeightLimit)) : height;
}

int GlobalAmbienceIconsView::rowsHeight(int width, bool limited) const
{
    // Rounds up to whole rows: five cells in two columns give (5 + 1) / 2 = 3.
    const int rows = static_cast<int>((m_cells.size() + kColumns - 1) / kColumns);
    // Rounding the total up keeps a fraction from cutting the last row: three rows of 200.5 need
    // 602.
    return static_cast<int>(std::ceil(rows * rowHeight(width, limited)));
}

int GlobalAmbienceIconsView::heightForWidth(int width) const
{
    const int rows = rowsHeight(width, true);
    // The empty cells still count, so the taller of the rows and the wrapped note decides.
    return m_empty ? std::max(rows, m_empty->heightForWidth(width)) : rows;
}

QSize GlobalAmbienceIconsView::sizeHint() const
{
    // Unlimited, so that a room that grows lets the rows grow with it.
    const QWidget* reference = m_screenReference ? m_screenReference.data() : this;
    // A window 400 wide gives 350; the floor of 100 keeps very small windows from producing a zero
    // or negative width.
    const int width = std::max(100, ResponsiveBuilder::windowSize(reference).width() - 50);
    const int rows = rowsHeight(width, false);
    return { width, m_empty ? std::max(rows, m_empty->heightForWidth(width)) : rows };
}

void GlobalAmbienceIconsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // All rows keep their height; a room too small for them scrolls.
    setMinimumHeight(heightForWidth(width()));
    layOutCells();
}

void GlobalAmbienceIconsView::layOutCells()
{
    const double cellWidth = width() / static_cast<double>(kColumns);
    const double cellHeight = rowHeight(width(), true);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const auto column = static_cast<double>(i % kColumns);
        const auto row = static_cast<double>(i / kColumns);
        // Positions are computed in fractions and widened to whole pixels, so neighbouring cells
        // leave no gap but may overlap by a pixel.
        m_cells[i]->setGeometry(
            QRectF(column * cellWidth, row * cellHeight, cellWidth, cellHeight).toAlignedRect());
    }
    if (m_empty) {
        // The note starts at the top left, over cells that hold no buttons whenever it exists.
        m_empty->setGeometry(0, 0, width(), m_empty->heightForWidth(width()));
    }
}

} // namespace sonorell
