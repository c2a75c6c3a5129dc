/*
 * Ties one button to the situation found for its index at construction, and keeps its look in step
 * with the music, the chosen situation, edit mode and the skin. A music change replaces the
 * playback in m_playbackState, whose own changes then cause the redraw; the other sources redraw
 * directly. A tap only writes to the two situation cubits, and the new look comes back through
 * their bindings.
 */
#include "features/soundboard/view/soundboard_situation_button.h"

#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/app_switches.h"
#include "common/widgets/binding/state_binding.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/view/sector_button_context.h"

namespace sonorell {

// The base gets a null playback because the situation is looked up only after the base is built;
// the body sets the real one.
SoundboardSituationButton::SoundboardSituationButton(int index, const SectorDirectionInfo& sector,
    const QString& key, std::shared_ptr<const SectorButtonContext> context, QWidget* parent)
    : SectorButton(sector, key, context, nullptr, parent)
    , m_index(index)
    , m_situation(m_context->playbackControls->situationRepository->situationAtButtonIndex(index))
{
    const SectorButtonContext& c = *m_context;
    // Copied into the binding below, so it stays usable after the constructor returns. Without a
    // situation the playback is null.
    const auto lookUp = [this] {
        return m_situation ? m_context->playbackControls->playbackForMusicBySituation(*m_situation) : nullptr;
    };
    m_playbackState->setPlayback(lookUp());
    bindState(*this, *c.musicSelection,
        [this, lookUp](const MusicSelection&) { m_playbackState->setPlayback(lookUp()); });
    bindState(*this, *m_playbackState, [this](const KesaPlaybackState&) { rebuild(); });
    bindState(*this, *c.situation, [this](const SituationRef&) { rebuild(); });
    bindState(*this, *c.situationButton, [this](const int&) { rebuild(); });
    bindState(*this, *c.editMode, [this](const EditModeState&) { rebuild(); });
    // The skin is optional, unlike the other sources, which are dereferenced unchecked.
    if (c.skin != nullptr) {
        bindState(*this, *c.skin, [this](const SkinStates&) { rebuild(); });
    }
    rebuild();
}

bool SoundboardSituationButton::isInert() const
{
    return m_context->editMode->state().isEditMode;
}

SectorLook SoundboardSituationButton::currentLook() const
{
    // The button's index is asked from the repository, not taken from m_index. If the situation
    // sits at index 1, the button is selected while the cubit holds 1 and loses the mark when it
    // becomes 2.
    const bool selected = m_situation
        && m_context->playbackControls->situationRepository->buttonIndexForSituation(*m_situation)
            == m_context->situationButton->state();
    return { .kind = SectorButtonKind::situation,
        .playback = m_playbackState->state(),
        .selected = selected,
        .legacy = appSwitches().useOldColorPalette };
}

QString SoundboardSituationButton::currentLabelText() const
{
    return m_situation ? m_situation->displayName() : QString();
}

std::vector<ArcLine> SoundboardSituationButton::layoutLabel(
    const QString& text, double r, const QFont& font) const
{
    return ArcText::situationLabel(text, r, sector(), font);
}

void SoundboardSituationButton::tapped()
{
    if (isInert() || !m_situation) {
        return;
    }
    // The selected look depends on the button index, so the mark moves with the second call, not
    // with this one.
    m_context->situation->setSituation(m_situation);
    m_context->situationButton->setButtonIndex(m_index);
}

} // namespace sonorell
