/*
 * Lists the installed sounds for playing by tap, with optional universe groups and marks on the
 * rows that are playing. A fetch fills the full entry list, and showRows filters it into the
 * displayed rows and builds a widget for each. Marks are then laid over the finished widgets, so a
 * change in what plays needs no rebuild. A row's position ties everything together: it indexes the
 * displayed entries and the row widgets, and it is the number kept in the playing set and sent
 * with a tap.
 */
#include "features/soundboard/view/sound_list_screen.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/entities/sound.h"
#include "common/models/alias/sound_alias.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/indicators/scroll_shadow_indicator.h"
#include "common/widgets/modal/modal_route.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/utils/catalog_rules.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/sector_button_context.h"
#include "utils/bloc/bloc_base.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sonorell {

namespace {

// A tappable row that remembers whether it is marked as playing and shows it through its icon:
// pause while playing, play otherwise.
class SoundRow : public TapToPlayRow {
public:
    using TapToPlayRow::TapToPlayRow;

    void setPlaying(bool playing)
    {
        m_playing = playing;
        m_icon->setGlyph(
            playing ? QStringLiteral("pause_circle_outline") : QStringLiteral("play_circle_outline"));
    }
    bool isPlaying() const { return m_playing; }

private:
    bool m_playing = false;
};

} // namespace

// The context is copied to the base and not moved, because the lambda in the same call captures it
// too and the order in which arguments are evaluated is not fixed.
SoundListScreen::SoundListScreen(
    SoundSelectionBloc& soundSelection, std::shared_ptr<const SectorButtonContext> context, QWidget* parent)
    : TapToPlayList(
        context, QStringLiteral("sound_list_screen"), QSize(360, 560), QStringLiteral("Tap to Play Sound"),
        [context](QWidget* screen) {
            return CatalogWidgets::universeSwitchRow(*context->includeOtherUniverses, screen);
        },
        parent)
    , m_soundSelection(soundSelection)
{
    // The context may come without a universe holder; the list then reloads only for the switch
    // below.
    if (m_context->universe != nullptr) {
        bindState(*this, *m_context->universe, [this](const UniverseStates&) { refetch(); });
    }
    bindState(*this, *m_context->includeOtherUniverses, [this](const bool&) { refetch(); });
    bindState(
        *this, *m_context->currentPlayingSoundList, [this](const SharedValue<QSet<int>>&) { showMarks(); });
    // The object is a complete SoundListScreen by now, so virtual calls reach its own fetch and
    // showRows. From the base constructor they would not.
    refetch();
}

// Starts the load without waiting for it. The loading lambda holds the repository by shared
// pointer and does not touch the screen, while the QPointer turns null if the screen is destroyed
// in the meantime. The generation is passed along to identify this request.
void SoundListScreen::fetch(int generation)
{
    const std::shared_ptr<IAliasRepository> repository = m_context->aliasRepository;
    startDetached(keepLatest<SoundListScreen, std::vector<CatalogEntry>>(
        QPointer<SoundListScreen>(this), generation,
        [repository] { return fetchCatalogEntries(repository, PanelType::sound); },
        &SoundListScreen::m_entries));
}

void SoundListScreen::showRows()
{
    // Both lists are emptied before the early return, so while loading is shown a tap finds no row
    // and no position counts as playing. It also drops the pointers to the old row widgets before
    // their list is replaced.
    m_rows.clear();
    m_rowWidgets.clear();
    if (!m_fetched || !hasSelectedUniverse(*m_context)) {
        m_area.showLoading(this);
        return;
    }
    const bool include = m_context->includeOtherUniverses->state();
    m_rows = CatalogRules::displayedRows(m_entries, selectedUniverseTag(*m_context), m_searchText, include);
    QVBoxLayout* column = newRowsColumn();
    QWidget* content = column->parentWidget();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const AliasModel& model = m_rows[i].aliasModel();
        // Headings appear only when other universes are included. They take no position of their
        // own, so the rows are numbered straight through across groups.
        if (include && CatalogRules::startsGroup(m_rows, i)) {
            // Secondary text, as the catalogue's headings: middle2 on the dark list is about 1.3:1,
            // light2 well above 4.5:1 in both palettes.
            QLabel* heading = CatalogWidgets::label(
                CatalogRules::groupHeading(m_rows[i]), 12, QFont::Bold, MainColors::light2, content);
            heading->setObjectName(QStringLiteral("sound_group_heading"));
            heading->setContentsMargins(20, 16, 20, 4);
            column->addWidget(heading);
        }
        // Creating the rows as SoundRow is what makes the casts in showMarks and isMarkedPlaying
        // valid; another row type here would break them.
        addRow<SoundRow>(column, model.aliasProductionCode(), model.name(), static_cast<int>(i));
    }
    if (m_rows.empty()) {
        QLabel* empty = CatalogWidgets::label(emptyTextFor(), 14, QFont::Normal, MainColors::light3, content);
        empty->setObjectName(QString::fromLatin1(kEmptyKey));
        // The search text is the person's own: shown as typed, never read as markup.
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        empty->setContentsMargins(20, 16, 20, 4);
        column->addWidget(empty);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    m_area.showList(new ScrollShadowIndicator(CatalogWidgets::scrollArea(content), this, 20));
    // New rows start unmarked, so the current playing state has to be applied again after each
    // rebuild.
    showMarks();
}

// Sets every row, not just the changed ones, so old marks are cleared as well. With {0, 2}
// playing, the first and third rows show pause and the others play.
void SoundListScreen::showMarks()
{
    const QSet<int>& playing = *m_context->currentPlayingSoundList->state();
    for (std::size_t i = 0; i < m_rowWidgets.size(); ++i) {
        static_cast<SoundRow*>(m_rowWidgets[i])->setPlaying(playing.contains(static_cast<int>(i)));
    }
}

QString SoundListScreen::emptyTextFor() const
{
    // Says why the list is empty and, where content is missing, how a game master gets it.
    if (!m_searchText.isEmpty()) {
        // A search text takes precedence, even when nothing is installed at all. Without one, an
        // empty entry list means no sounds anywhere, and otherwise the filter has left none to
        // show.
        return QStringLiteral("No sound's name contains \u201C%1\u201D.").arg(m_searchText);
    }
    if (m_entries.empty()) {
        return QString::fromLatin1(kNoSoundsText);
    }
    return QString::fromLatin1(kNoUniverseSoundsText);
}

// Reads the text back from the label on display, found by its object name, so it is empty when
// there is no list or the list has rows.
QString SoundListScreen::emptyText() const
{
    const QLabel* empty = m_area.list() != nullptr
        ? m_area.list()->findChild<QLabel*>(QString::fromLatin1(kEmptyKey))
        : nullptr;
    return empty != nullptr ? empty->text() : QString();
}

bool SoundListScreen::isMarkedPlaying(int position) const
{
    // The negative check has to come before the conversion to size_t, where -1 would become a huge
    // index.
    return position >= 0 && position < static_cast<int>(m_rowWidgets.size())
        && static_cast<const SoundRow*>(m_rowWidgets[static_cast<std::size_t>(position)])->isPlaying();
}

QStringList SoundListScreen::headings() const
{
    QStringList texts;
    if (m_area.list() != nullptr) {
        for (const QLabel* heading :
            m_area.list()->findChildren<QLabel*>(QStringLiteral("sound_group_heading"))) {
            texts << heading->text();
        }
    }
    return texts;
}

void SoundListScreen::tapRow(int position)
{
    // Positions outside the displayed rows are ignored; with three rows only 0 to 2 pass. This
    // also covers a tap while the list is loading.
    if (position < 0 || position >= static_cast<int>(m_rows.size())) {
        return;
    }
    const std::shared_ptr<Sound> sound
        = Sound::fromAlias(SoundAlias::fromAlias(m_rows[static_cast<std::size_t>(position)]));
    // The position is marked as playing before the selection event goes out, and both carry the
    // same number.
    m_context->currentPlayingSoundList->addPlaying(position);
    m_soundSelection.add(SoundSelectionSoundListPressed(sound, position));
}

} // namespace sonorell
