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

class SoundRow : public QWidget {
public:
    SoundRow(const QString& code, const QString& name, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(code);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 4, 20, 4);
        row->setSpacing(12);
        m_icon = new GlyphButton(QStringLiteral("play_circle_outline"), MainColors::light1, 24, this);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_icon);
        row->addWidget(CatalogWidgets::label(name, 14, QFont::Normal, MainColors::light3, this), 1);
    }

    void setPlaying(bool playing)
    {
        m_playing = playing;
        m_icon->setGlyph(
            playing ? QStringLiteral("pause_circle_outline") : QStringLiteral("play_circle_outline"));
    }
    bool isPlaying() const { return m_playing; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
    GlyphButton* m_icon;
    bool m_playing = false;
};

} // namespace

SoundListScreen::SoundListScreen(
    SoundSelectionBloc& soundSelection, std::shared_ptr<const SectorButtonContext> context, QWidget* parent)
    : QWidget(parent)
    , m_soundSelection(soundSelection)
    , m_context(std::move(context))
    , m_area(new QVBoxLayout())
{
    QVBoxLayout* column
        = CatalogWidgets::dialogFrame(this, QStringLiteral("sound_list_screen"), QSize(360, 560), 0);
    column->addSpacing(16);
    column->addWidget(CatalogWidgets::label(
        QStringLiteral("Tap to Play Sound"), 20, QFont::Bold, MainColors::ultraLight, this));
    column->addSpacing(20);
    column->addWidget(
        CatalogWidgets::searchField([this](const QString& text) { setSearchText(text); }, this));
    column->addSpacing(12);
    column->addWidget(CatalogWidgets::universeSwitchRow(*m_context->includeOtherUniverses, this));
    column->addSpacing(12);
    m_area.layout()->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_area.layout(), 1);

    if (m_context->universe != nullptr) {
        bindState(*this, *m_context->universe, [this](const UniverseStates&) { refetch(); });
    }
    bindState(*this, *m_context->includeOtherUniverses, [this](const bool&) { refetch(); });
    bindState(
        *this, *m_context->currentPlayingSoundList, [this](const SharedValue<QSet<int>>&) { showMarks(); });
    refetch();
}

void SoundListScreen::setSearchText(const QString& text)
{
    m_searchText = text;
    refetch();
}

void SoundListScreen::refetch()
{
    ++m_generation;
    startDetached(load(QPointer<SoundListScreen>(this), m_context->aliasRepository, m_generation));
    if (!m_fetched) {
        showRows();
    }
}

QCoro::Task<void> SoundListScreen::load(
    QPointer<SoundListScreen> self, std::shared_ptr<IAliasRepository> repository, int generation)
{
    std::vector<CatalogEntry> entries;
    try {
        entries = co_await fetchCatalogEntries(std::move(repository), PanelType::sound);
    } catch (...) {
        // The list stays loading: it has nothing it could show.
        BlocBase::reportError(std::current_exception());
        co_return;
    }
    if (!self || self->m_generation != generation) {
        co_return;
    }
    self->m_entries = std::move(entries);
    self->m_fetched = true;
    self->showRows();
}

void SoundListScreen::showRows()
{
    m_rows.clear();
    m_rowWidgets.clear();
    if (!m_fetched || !hasSelectedUniverse(*m_context)) {
        m_area.showLoading(this);
        return;
    }
    const bool include = m_context->includeOtherUniverses->state();
    m_rows = CatalogRules::displayedRows(m_entries, selectedUniverseTag(*m_context), m_searchText, include);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const AliasModel& model = m_rows[i].aliasModel();
        if (include && CatalogRules::startsGroup(m_rows, i)) {
            // Secondary text, as the catalogue's headings: middle2 on the dark list is about 1.3:1,
            // light2 well above 4.5:1 in both palettes.
            QLabel* heading = CatalogWidgets::label(
                CatalogRules::groupHeading(m_rows[i]), 12, QFont::Bold, MainColors::light2, content);
            heading->setObjectName(QStringLiteral("sound_group_heading"));
            heading->setContentsMargins(20, 16, 20, 4);
            column->addWidget(heading);
        }
        const int position = static_cast<int>(i);
        auto* row = new SoundRow(
            model.aliasProductionCode(), model.name(), [this, position] { tapRow(position); }, content);
        column->addWidget(row);
        m_rowWidgets.push_back(row);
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
    column->addStretch(1);
    m_area.showList(new ScrollShadowIndicator(CatalogWidgets::scrollArea(content), this, 20));
    showMarks();
}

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
        return QStringLiteral("No sound's name contains \u201C%1\u201D.").arg(m_searchText);
    }
    if (m_entries.empty()) {
        return QString::fromLatin1(kNoSoundsText);
    }
    return QString::fromLatin1(kNoUniverseSoundsText);
}

QString SoundListScreen::emptyText() const
{
    const QLabel* empty = m_area.list() != nullptr
        ? m_area.list()->findChild<QLabel*>(QString::fromLatin1(kEmptyKey))
        : nullptr;
    return empty != nullptr ? empty->text() : QString();
}

bool SoundListScreen::isMarkedPlaying(int position) const
{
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
    if (position < 0 || position >= static_cast<int>(m_rows.size())) {
        return;
    }
    const std::shared_ptr<Sound> sound
        = Sound::fromAlias(SoundAlias::fromAlias(m_rows[static_cast<std::size_t>(position)]));
    m_context->currentPlayingSoundList->addPlaying(position);
    m_soundSelection.add(SoundSelectionSoundListPressed(sound, position));
}

} // namespace sonorell
