/*
 * Shows and triggers the sound of one slot. The sound comes from edit mode while that is on and
 * from the sound repository otherwise, so a change of edit mode or universe reads it again before
 * redrawing. Playback takes a separate path: a tap sends only the slot's index, and the resulting
 * playback arrives through the playback selection, passes into m_playbackState and redraws the
 * button.
 */
#include "features/soundboard/view/soundboard_sound_button.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/app_switches.h"
#include "common/entities/sound.h"
#include "common/repositories/asset_metadata/i_sound_asset_metadata_repository.h"
#include "common/widgets/binding/state_binding.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/sector_button_dialogs.h"

namespace sonorell {

namespace {

// The range is checked before the cast, since an index of -1 would turn into a huge unsigned
// value. Out of range means no playback.
std::shared_ptr<KesaPagePlayback> playbackAt(const SoundPlaybackSelection& selection, int index)
{
    if (index < 0 || index >= SoundPlaybackSelection::kSlotCount) {
        return nullptr;
    }
    return selection.playbacks()[static_cast<std::size_t>(index)];
}

} // namespace

// The base is built before m_index is set, so the parameter is used here. The context is copied,
// not moved, because another argument of the same call reads it and their order of evaluation is
// unspecified.
SoundboardSoundButton::SoundboardSoundButton(int index, const SectorDirectionInfo& sector, const QString& key,
    std::shared_ptr<const SectorButtonContext> context, QWidget* parent)
    : SectorButton(sector, key, context, playbackAt(context->soundPlaybackSelection->state(), index), parent)
    , m_index(index)
{
    const SectorButtonContext& c = *m_context;
    // Same choice as in reload(), but without its redraw; the constructor redraws once at its end.
    m_sound
        = isEditMode() ? c.editMode->getSoundAtPositionIndex(index) : c.sounds->soundAtButtonLocation(index);
    // The button follows the last playback triggered on it, whatever other buttons trigger later.
    bindState(*this, *c.soundPlaybackSelection, [this](const SoundPlaybackSelection& selection) {
        // Runs for a change in any slot, but takes only this slot's entry.
        m_playbackState->setPlayback(playbackAt(selection, m_index));
    });
    bindState(*this, *m_playbackState, [this](const KesaPlaybackState&) { rebuild(); });
    // Any edit mode state reloads, not just switching it on or off, so a sound changed during
    // editing shows up at once.
    bindState(*this, *c.editMode, [this](const EditModeState&) { reload(); });
    if (c.universe != nullptr) {
        bindState(*this, *c.universe, [this](const UniverseStates&) { reload(); });
    }
    rebuild();
}

bool SoundboardSoundButton::isEditMode() const
{
    return m_context->editMode->state().isEditMode;
}

void SoundboardSoundButton::reload()
{
    m_sound = isEditMode() ? m_context->editMode->getSoundAtPositionIndex(m_index)
                           : m_context->sounds->soundAtButtonLocation(m_index);
    rebuild();
}

SectorLook SoundboardSoundButton::currentLook() const
{
    return { .kind = SectorButtonKind::sound,
        .playback = m_playbackState->state(),
        .center = isCenter(),
        .legacy = appSwitches().useOldColorPalette };
}

QString SoundboardSoundButton::currentLabelText() const
{
    // An empty slot has a null sound, so this check must come before the alias is read.
    if (!m_sound) {
        return QString::fromLatin1(isEditMode() ? kEmptyEditLabel : kEmptyLabel);
    }
    return m_sound->alias().aliasModel().name();
}

std::vector<ArcLine> SoundboardSoundButton::layoutLabel(
    const QString& text, double r, const QFont& font) const
{
    return ArcText::soundLabel(text, r, isCenter(), sector(), font);
}

void SoundboardSoundButton::tapped()
{
    // Edit mode is tested first so that an empty slot can still be tapped to fill it; outside edit
    // mode a tap on an empty slot does nothing.
    if (isEditMode()) {
        SectorButtonDialogs::openSlotEditScreen(this, m_context, PanelType::sound, m_index);
        return;
    }
    if (m_sound) {
        m_context->soundSelection->add(SoundSelectionSoundButtonPressed(m_index));
    }
}

} // namespace sonorell
