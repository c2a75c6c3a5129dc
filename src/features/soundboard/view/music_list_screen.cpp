/*
 * Lists the music that CatalogRules keeps for the selected universe and the search text, and marks
 * the playing and the next piece. Changes of the universe or of the playback state ask for a new
 * fetch, while changes of the music selection or of the next piece just renew the marks. Rows, row
 * widgets and marks are matched by position, so they have to be rebuilt in the same order. A tap
 * sends an event to the playback bloc and leaves the marks alone until a state change comes back.
 */
#include "features/soundboard/view/music_list_screen.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/entities/music.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_route.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/utils/catalog_rules.h"
#include "features/soundboard/view/catalog_list.h"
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

constexpr const char* kPlaying = "Playing";
constexpr const char* kNext = "Next";

class MusicRow : public TapToPlayRow {
public:
    MusicRow(const QString& code, const QString& name, std::function<void()> onTap, QWidget* parent)
        : TapToPlayRow(code, name, std::move(onTap), parent)
    {
        m_mark = CatalogWidgets::label(QString(), 12, QFont::Normal, MainColors::light1, this);
        m_mark->setObjectName(QStringLiteral("music_row_mark"));
        m_layout->addWidget(m_mark);
    }

    // The mark decides the whole look of the row, and each call sets every property again, so a
    // row that stops playing loses its highlight. "Next" and an empty mark differ in the text
    // alone.
    void setMark(const QString& mark)
    {
        const bool playing = mark == QLatin1String(kPlaying);
        m_icon->setGlyph(playing ? QStringLiteral("equalizer") : QStringLiteral("play_circle_outline"));
        setColor(m_icon, playing ? MainColors::ultraLight : MainColors::light1);
        m_name->setFont(CatalogWidgets::font(14, playing ? QFont::DemiBold : QFont::Normal));
        setColor(m_name, playing ? MainColors::ultraLight : MainColors::light3);
        m_mark->setText(mark);
        m_mark->setFont(CatalogWidgets::font(12, playing ? QFont::DemiBold : QFont::Normal));
        setColor(m_mark, playing ? MainColors::ultraLight : MainColors::light1);
    }

private:
    static void setColor(QWidget* widget, const QColor& color)
    {
        // A GlyphButton is given the colour through its own setter too; for the labels the
        // palette's WindowText is what counts.
        if (auto* glyph = dynamic_cast<GlyphButton*>(widget)) {
            glyph->setColor(color);
        }
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, color);
        widget->setPalette(palette);
    }

    QLabel* m_mark;
};

} // namespace

MusicListScreen::MusicListScreen(std::shared_ptr<IAliasRepository> aliasRepository,
    std::shared_ptr<const SectorButtonContext> context, QWidget* parent)
    : TapToPlayList(std::move(context), QStringLiteral("music_list_screen"), QSize(360, 520),
        QStringLiteral("Tap to Play Music"), nullptr, parent)
    , m_aliasRepository(std::move(aliasRepository))
{
    // The universe may be missing from the context, while the playback controls and the music
    // selection are used unchecked and must be there. The checks read m_context because the
    // context parameter has already been moved into the base class.
    if (m_context->universe != nullptr) {
        bindState(*this, *m_context->universe, [this](const UniverseStates&) { refetch(); });
    }
    bindState(*this, *m_context->playbackControls, [this](const PlaybackControlsStates&) { refetch(); });
    bindState(*this, *m_context->musicSelection, [this](const MusicSelection&) { showMarks(); });
    bindState(*this, m_context->playbackControls->upNextSelection(),
        [this](const std::optional<QString>&) { showMarks(); });
    refetch();
}

// The loading lambda holds its own share of the repository and does not capture this, so it can
// run on after the screen is gone. The QPointer turns null when the screen is destroyed, and the
// result has m_aliases as its target.
void MusicListScreen::fetch(int generation)
{
    const std::shared_ptr<IAliasRepository> repository = m_aliasRepository;
    startDetached(keepLatest<MusicListScreen, std::vector<MusicAlias>>(
        QPointer<MusicListScreen>(this), generation,
        [repository] { return repository->getAllMusicAliases(); }, &MusicListScreen::m_aliases));
}

void MusicListScreen::showRows()
{
    m_rows.clear();
    // The widget pointers are dropped before the area gets new content, so showMarks() cannot
    // reach rows of the previous list.
    m_rowWidgets.clear();
    if (!m_fetched) {
        m_area.showLoading(this);
        return;
    }
    m_rows = CatalogRules::musicRows(m_aliases, selectedUniverseTag(*m_context), m_searchText);
    QVBoxLayout* column = newRowsColumn();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const AliasModel& model = m_rows[i].aliasModel();
        addRow<MusicRow>(column, model.aliasProductionCode(), model.name(), static_cast<int>(i));
    }
    column->addStretch(1);
    m_area.showList(CatalogWidgets::scrollArea(column->parentWidget()));
    // New rows start without a mark, so the marks are worked out once the widgets are in place.
    showMarks();
}

// Compares production codes, not names. The playing piece is checked first, so one that is both
// playing and next shows "Playing". When nothing plays or nothing is next, the empty optional
// equals no code and that mark is not given; two rows with the same code would both be marked.
void MusicListScreen::showMarks()
{
    std::optional<QString> playing;
    const Situation& situation = playbackControlsFields(m_context->playbackControls->state()).situation;
    if (const auto music = m_context->musicSelection->state().musicForSituation(situation)) {
        playing = music->alias().aliasModel().aliasProductionCode();
    }
    const std::optional<QString> next = m_context->playbackControls->upNextMusicAliasProductionCode();
    m_marks.clear();
    for (const MusicAlias& alias : m_rows) {
        const QString& code = alias.aliasModel().aliasProductionCode();
        QString mark;
        if (code == playing) {
            mark = QString::fromLatin1(kPlaying);
        } else if (code == next) {
            mark = QString::fromLatin1(kNext);
        }
        m_marks.push_back(mark);
    }
    // Stops at the shorter of the two lists. The cast holds because showRows() adds its rows as
    // MusicRow; another row type there would break it.
    for (std::size_t i = 0; i < m_rowWidgets.size() && i < m_marks.size(); ++i) {
        static_cast<MusicRow*>(m_rowWidgets[i])->setMark(m_marks[i]);
    }
}

// A position outside the marks, negative ones included, gives an empty string, the same as a row
// without a mark.
QString MusicListScreen::markOf(int position) const
{
    return position >= 0 && position < static_cast<int>(m_marks.size())
        ? m_marks[static_cast<std::size_t>(position)]
        : QString();
}

// A position outside the shown rows is ignored. The event carries the production code instead of
// the position, so it still names the right piece if the list is rebuilt before the event is
// handled.
void MusicListScreen::tapRow(int position)
{
    if (position < 0 || position >= static_cast<int>(m_rows.size())) {
        return;
    }
    m_context->playbackControls->add(PlaybackControlsMusicListMusicSelected(
        m_rows[static_cast<std::size_t>(position)].aliasModel().aliasProductionCode()));
}

} // namespace sonorell
