/*
 * Lays out a catalogue row and keeps its preview glyph in step with the shared audio preview. A
 * press does not touch the glyph: it adds an event to the bloc, and the glyph follows when the
 * bloc's new state comes back through the binding to showState. isPlaying decides both which glyph
 * is shown and whether a press stops or starts, so the two cannot disagree on the same state. The
 * bloc is held by reference and must outlive the row.
 */
#include "features/soundboard/view/track.h"

#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "features/soundboard/blocs/audio_preview/audio_preview_bloc.h"
#include "features/soundboard/view/catalog_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr const char* kPlay = "play_circle_outline";
constexpr const char* kPause = "pause_circle_outline";

} // namespace

Track::Track(Options options, AudioPreviewBloc& preview, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_previewBloc(preview)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // An empty slot gets no buttons, so m_preview and m_deselect stay null and the texts take the
    // whole row.
    if (!m_options.viewModel.isEmpty) {
        auto* buttons = new QVBoxLayout();
        buttons->setSpacing(4);
        m_preview = new GlyphButton(QString::fromLatin1(kPlay), MainColors::light1, 24, this);
        m_preview->setObjectName(m_options.playPreviewKey.value_or(QString()));
        connect(m_preview, &QAbstractButton::clicked, this, [this] { onPreviewPressed(); });
        buttons->addWidget(m_preview);
        if (m_options.showDeselect) {
            m_deselect = new GlyphButton(QStringLiteral("highlight_off"), MainColors::light1, 24, this);
            m_deselect->setObjectName(m_options.deselectKey.value_or(QString()));
            connect(m_deselect, &QAbstractButton::clicked, this, [this] {
                if (m_options.onDeselect) {
                    m_options.onDeselect();
                }
            });
            buttons->addWidget(m_deselect);
        }
        // The stretch takes up the spare height, so the buttons stay at the top beside a title
        // that wraps over several lines.
        buttons->addStretch(1);
        row->addLayout(buttons);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title
        = CatalogWidgets::label(m_options.viewModel.title, 14, QFont::Normal, MainColors::light3, this);
    title->setObjectName(QStringLiteral("track_title"));
    title->setWordWrap(true);
    texts->addWidget(title);
    if (m_options.showDescription) {
        QLabel* description = CatalogWidgets::label(
            m_options.viewModel.description, 14, QFont::Normal, MainColors::light1, this);
        description->setFont(CatalogWidgets::font(14, QFont::Normal, true));
        description->setObjectName(QStringLiteral("track_description"));
        description->setWordWrap(true);
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    // showState uses m_preview unchecked, so an empty slot must not be bound. The current state is
    // shown at once because the row may be built while its file is already playing.
    if (m_preview != nullptr) {
        showState(m_previewBloc.state());
        bindState(*this, m_previewBloc, [this](const AudioPreviewState& state) { showState(state); });
    }
}

bool Track::isPlaying(const AudioPreviewState& state, const TrackViewModel& viewModel)
{
    // Location and title must both match, so of two rows with the same file but different titles
    // just one shows as playing. The test for a location comes first because the next one
    // dereferences it.
    return state.isPlaying && viewModel.assetLocation && state.url == *viewModel.assetLocation
        && state.title == viewModel.title;
}

void Track::showState(const AudioPreviewState& state)
{
    m_preview->setGlyph(QString::fromLatin1(isPlaying(state, m_options.viewModel) ? kPause : kPlay));
}

void Track::onPreviewPressed()
{
    const TrackViewModel& model = m_options.viewModel;
    // A row without a location still has its button, but a press on it does nothing.
    if (!model.assetLocation) {
        return;
    }
    // When another row is playing, this is false and the press asks for this row's file instead of
    // a stop.
    if (isPlaying(m_previewBloc.state(), model)) {
        m_previewBloc.add(AudioPreviewStopped());
        return;
    }
    m_previewBloc.add(AudioPreviewPlayed(*model.assetLocation, model.title, m_options.previewVolume));
}

} // namespace sonorell
