/*
 * Builds the list of installed aliases from which a slot being edited gets its alias. The entries
 * are fetched once, in a detached coroutine, and kept sorted by name in m_entries; showRows
 * derives the filtered m_rows from them and builds a widget for each row. A new universe state
 * rebuilds the rows, while a new edit-mode state only moves the highlight. A tap is traced back
 * from the shown row to its place in m_entries, since that index is what the edit-mode event
 * carries. m_rowWidgets holds plain pointers into the shown widget tree, so it has to be emptied
 * whenever that tree is replaced.
 */
#include "features/soundboard/view/catalog_list.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/entities/local.h"
#include "common/entities/sound.h"
#include "common/extensions/color_extension.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/indicators/scroll_shadow_indicator.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/utils/catalog_rules.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/sector_button_context.h"
#include "utils/bloc/bloc_base.h"
#include "features/soundboard/view/track.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sonorell {

namespace {

// A tappable catalogue entry; paints the highlight behind its row while it holds the slot's alias.
class CatalogEntryRow : public QWidget {
public:
    CatalogEntryRow(const QString& code, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        // The production code doubles as the object name: the edit-mode binding compares it with
        // the slot's code, and highlightedCode returns it.
        setObjectName(code);
        setCursor(Qt::PointingHandCursor);
    }

    void setHighlighted(bool highlighted)
    {
        // The edit-mode binding calls this on every row for each state, so only rows whose
        // highlight really changes are repainted.
        if (highlighted != m_highlighted) {
            m_highlighted = highlighted;
            update();
        }
    }
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_highlighted) {
            QPainter painter(this);
            // A parent paints before its children, so the gradient lies behind the track. It is
            // made anew for the current width and so follows a resize.
            painter.fillRect(rect(), CatalogList::highlightGradient(width()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the row is no tap, so a press can still be abandoned by moving off the
        // row.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
    bool m_highlighted = false;
};

// Pairs each alias with the view model for its type, chosen at compile time, and sorts the result.
// An entry keeps only the Alias part, so both kinds fit in one vector.
template <typename A> std::vector<CatalogEntry> entriesOf(const std::vector<A>& aliases)
{
    std::vector<CatalogEntry> entries;
    entries.reserve(aliases.size());
    for (const A& alias : aliases) {
        if constexpr (std::is_same_v<A, LocalAlias>) {
            entries.emplace_back(alias, TrackViewModel::fromLocalAlias(alias));
        } else {
            entries.emplace_back(alias, TrackViewModel::fromSoundAlias(alias));
        }
    }
    return CatalogRules::sortedByName(std::move(entries));
}

} // namespace

// The parameters are taken by value so that the coroutine's own frame keeps the repository alive
// while a fetch is suspended.
QCoro::Task<std::vector<CatalogEntry>> fetchCatalogEntries(
    std::shared_ptr<IAliasRepository> repository, PanelType panel)
{
    if (panel == PanelType::main) {
        const std::vector<LocalAlias> locals = co_await repository->getAllLocalAliases();
        co_return entriesOf(locals);
    }
    const std::vector<SoundAlias> sounds = co_await repository->getAllSoundAliases();
    co_return entriesOf(sounds);
}

bool hasSelectedUniverse(const SectorButtonContext& context)
{
    return context.universe != nullptr
        && std::holds_alternative<UniverseSelectedState>(context.universe->state());
}

std::optional<QString> selectedUniverseTag(const SectorButtonContext& context)
{
    // This check has to come first: std::get throws when the state is not UniverseSelectedState,
    // and the bloc pointer may be null.
    if (!hasSelectedUniverse(context)) {
        return std::nullopt;
    }
    return std::get<UniverseSelectedState>(context.universe->state()).universe.tag();
}

QLinearGradient CatalogList::highlightGradient(double width)
{
    // The gradient is horizontal and uses widget coordinates, so the width passed in has to be
    // that of the painted area.
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, withOpacity(MainColors::ultraLight, 0.2));
    gradient.setColorAt(1, Qt::transparent);
    return gradient;
}

CatalogList::CatalogList(PanelType panel, std::shared_ptr<const SectorButtonContext> context,
    AudioPreviewBloc& preview, int positionIndex, QString searchText, bool includeOtherUniverses,
    QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_context(std::move(context))
    , m_preview(preview)
    , m_positionIndex(positionIndex)
    , m_searchText(std::move(searchText))
    , m_includeOtherUniverses(includeOtherUniverses)
    , m_area(new QVBoxLayout(this))
{
    setObjectName(
        panel == PanelType::main ? QStringLiteral("LocalCatalogList") : QStringLiteral("SoundCatalogList"));
    m_area.layout()->setContentsMargins(0, 0, 0, 0);
    // Without a universe bloc hasSelectedUniverse is false as well, so the list then stays on its
    // loading indicator even after the fetch.
    if (m_context->universe != nullptr) {
        bindState(*this, *m_context->universe, [this](const UniverseStates&) { showRows(); });
    }
    // Only the highlight depends on the edit mode here. Updating the existing rows instead of
    // calling showRows keeps the widgets, and with them the scroll position.
    bindState(*this, *m_context->editMode, [this](const EditModeState&) {
        const QString code = currentCode();
        for (QWidget* row : m_rowWidgets) {
            static_cast<CatalogEntryRow*>(row)->setHighlighted(row->objectName() == code);
        }
    });
    // m_fetched is still false at this point, so this call puts up the loading indicator.
    showRows();
    startDetached(load(QPointer<CatalogList>(this), m_context->aliasRepository, m_panel));
}

CatalogList::~CatalogList() = default;

// Static, with a QPointer in place of this, because the task is detached and can outlive the
// widget. No member may be touched after the co_await before self has been checked.
QCoro::Task<void> CatalogList::load(
    QPointer<CatalogList> self, std::shared_ptr<IAliasRepository> repository, PanelType panel)
{
    std::vector<CatalogEntry> entries;
    try {
        entries = co_await fetchCatalogEntries(std::move(repository), panel);
    } catch (...) {
        // The list stays loading: it has nothing it could show.
        BlocBase::reportError(std::current_exception());
        co_return;
    }
    if (!self) {
        co_return;
    }
    self->m_entries = std::move(entries);
    // Set before showRows, which would otherwise show the loading indicator again.
    self->m_fetched = true;
    self->showRows();
}

// Asks the edit mode for the alias now on the slot, through the getter of the panel's kind. An
// empty slot gives an empty string, which leaves rows that have a code without highlight.
QString CatalogList::currentCode() const
{
    if (m_panel == PanelType::sound) {
        const auto sound = m_context->editMode->getSoundAtPositionIndex(m_positionIndex);
        return sound ? sound->aliasProductionCode() : QString();
    }
    const auto local = m_context->editMode->getLocalAtPositionIndex(m_positionIndex);
    return local ? local->alias().aliasModel().aliasProductionCode() : QString();
}

QString CatalogList::highlightedCode() const
{
    // Reads the row widgets rather than the edit mode, so the answer is what is painted; while
    // loading there are no rows and it is empty.
    for (QWidget* row : m_rowWidgets) {
        if (static_cast<CatalogEntryRow*>(row)->isHighlighted()) {
            return row->objectName();
        }
    }
    return {};
}

void CatalogList::tapRow(int position)
{
    if (position < 0 || position >= static_cast<int>(m_rows.size())) {
        return;
    }
    // Positions in the shown list and in the catalogue differ once a search or the universe filter
    // drops entries. With a catalogue of A, B, C, D and only B and D shown, a tap at position 1
    // finds the code of D and sends index 3.
    const int index = CatalogRules::catalogueIndexOf(
        m_entries, m_rows[static_cast<std::size_t>(position)].aliasModel().aliasProductionCode());
    if (index < 0) {
        return;
    }
    m_context->editMode->add(m_panel == PanelType::main
            ? EditModeSlotSelected::main(index, m_positionIndex)
            : EditModeSlotSelected::sound(index, m_positionIndex));
}

void CatalogList::showRows()
{
    // Cleared before the early return too: the widgets behind these pointers are deleted by
    // m_area, and the edit-mode binding would otherwise reach into deleted rows.
    m_rows.clear();
    m_rowWidgets.clear();
    if (!m_fetched || !hasSelectedUniverse(*m_context)) {
        m_area.showLoading(this);
        return;
    }
    m_rows = CatalogRules::displayedRows(
        m_entries, selectedUniverseTag(*m_context), m_searchText, m_includeOtherUniverses);

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString current = currentCode();
    const double volume = m_panel == PanelType::main ? 0.7 : 0.5;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CatalogEntry& entry = m_rows[i];
        // Headings appear only when other universes are included. They are not added to
        // m_rowWidgets, so that vector keeps matching m_rows index by index.
        if (m_includeOtherUniverses && CatalogRules::startsGroup(m_rows, i)) {
            QLabel* heading = CatalogWidgets::label(
                CatalogRules::groupHeading(entry), 13, QFont::DemiBold, MainColors::light1, content);
            heading->setObjectName(QStringLiteral("catalog_group_heading"));
            heading->setContentsMargins(23, 16, 23, 4);
            column->addWidget(heading);
        }
        // Captured by value, so each row keeps its own position. It stays valid because m_rows and
        // the row widgets are always rebuilt together.
        const int position = static_cast<int>(i);
        auto* row = new CatalogEntryRow(
            entry.aliasModel().aliasProductionCode(), [this, position] { tapRow(position); }, content);
        auto* inner = new QVBoxLayout(row);
        inner->setContentsMargins(23, 12, 23, 12);
        inner->addWidget(new Track(
            Track::Options { .viewModel = entry.model, .previewVolume = volume, .showDescription = true },
            m_preview, row));
        row->setHighlighted(entry.aliasModel().aliasProductionCode() == current);
        column->addWidget(row);
        m_rowWidgets.push_back(row);
    }
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    column->addStretch(1);
    // The previous content stays in place until here; showList deletes it and puts the finished
    // list in.
    m_area.showList(new ScrollShadowIndicator(CatalogWidgets::scrollArea(content), this, 20));
}

} // namespace sonorell
