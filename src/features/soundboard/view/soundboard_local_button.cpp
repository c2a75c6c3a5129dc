/*
 * Keeps one location slot of the ring in step with the blocs it depends on, and turns presses into
 * selection events or the slot editor. The constructor looks up the location, points the playback
 * state at it and binds the holders. Changes of edit mode or universe go through reload(), which
 * looks the location up again, while the remaining bindings rebuild from the cached location or
 * set the playback anew. Look and label are worked out from m_location and the current bloc states
 * on each request.
 */
#include "features/soundboard/view/soundboard_local_button.h"

#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/app_switches.h"
#include "common/entities/local.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/widgets/binding/state_binding.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/sector_button_dialogs.h"

namespace sonorell {

namespace {

// A rebuild is due when the kind, the situation or the locations of the selection change;
// intensity, mood and the playing flag alone do not change the button.
bool changesLocationButtons(const LocalSelectionStates& previous, const LocalSelectionStates& next)
{
    // Each alternative of the variant converts to LocalSelectionState, so one lambda reads the
    // situation whichever kind is held.
    const auto situationOf = [](const LocalSelectionStates& state) {
        return std::visit([](const LocalSelectionState& fields) { return fields.situation; }, state);
    };
    const Situation before = situationOf(previous);
    const Situation after = situationOf(next);
    // The name is compared besides the id, so a situation renamed under the same id still triggers
    // a rebuild.
    return SoundboardBodyHolders::hasLocalChanged(previous, next) || before.id() != after.id()
        || before.displayName() != after.displayName();
}

} // namespace

SoundboardLocalButton::SoundboardLocalButton(int index, const SectorDirectionInfo& sector, const QString& key,
    std::shared_ptr<const SectorButtonContext> context, QWidget* parent)
    : SectorButton(sector, key, context, nullptr, parent)
    , m_index(index)
{
    m_location = lookUpLocation();
    // Needs m_location from the line above, since the playback is looked up by location.
    m_playbackState->setPlayback(m_context->playbackControls->playbackForMusicByLocal(m_location));
    const SectorButtonContext& c = *m_context;
    // A new music selection swaps the playback behind m_playbackState; redrawing is left to the
    // binding on that state below.
    bindState(*this, *c.musicSelection, [this](const MusicSelection&) {
        m_playbackState->setPlayback(m_context->playbackControls->playbackForMusicByLocal(m_location));
    });
    bindState(*this, *m_playbackState, [this](const KesaPlaybackState&) { rebuild(); });
    bindState(*this, *c.editMode, [this](const EditModeState&) { reload(); });
    // Universe and skin are optional in the context. The other holders are dereferenced without a
    // check and must be there.
    if (c.universe != nullptr) {
        bindState(*this, *c.universe, [this](const UniverseStates&) { reload(); });
    }
    if (c.skin != nullptr) {
        bindState(*this, *c.skin, [this](const SkinStates&) { rebuild(); });
    }
    bindState<LocalSelectionBloc>(
        *this, *c.localSelection, [this](const LocalSelectionStates&) { rebuild(); }, changesLocationButtons);
    bindState(*this, *c.localButton, [this](const int&) { rebuild(); });
    bindState(*this, *c.situation, [this](const SituationRef&) { rebuild(); });
    rebuild();
}

bool SoundboardLocalButton::isEditMode() const
{
    return m_context->editMode->state().isEditMode;
}

// The same m_index addresses both sources, so switching modes needs no mapping. Callers cache the
// result, which may be null.
std::shared_ptr<Local> SoundboardLocalButton::lookUpLocation() const
{
    if (isEditMode()) {
        return m_context->editMode->getLocalAtPositionIndex(m_index);
    }
    return m_context->locations->localAtButtonLocation(m_index);
}

// The location is replaced first because the look and the label are derived from m_location.
void SoundboardLocalButton::reload()
{
    m_location = lookUpLocation();
    rebuild();
}

SectorLook SoundboardLocalButton::currentLook() const
{
    SectorLook look { .kind = SectorButtonKind::location,
        .playback = m_playbackState->state(),
        .legacy = appSwitches().useOldColorPalette };
    // An empty slot keeps the defaults for selected and indecisive; kind, playback and palette are
    // already filled in.
    if (!m_location) {
        return look;
    }
    // Compares with the location's own button index, not with m_index.
    look.selected = m_context->localButton->state() == m_location->buttonIndex();
    if (const auto* indecisive
        = std::get_if<LocalSelectionIndecisiveState>(&m_context->localSelection->state())) {
        // Both ends of an indecisive selection are marked, so two buttons can show it at once. The
        // shared pointers compare by address, so an equal copy of the location would not match;
        // m_location is not null here, so a null end cannot match either.
        look.indecisive = indecisive->currentLocal == m_location || indecisive->nextLocal == m_location;
    }
    return look;
}

QString SoundboardLocalButton::currentLabelText() const
{
    if (!m_context->situation->state()) {
        return QStringLiteral("??");
    }
    if (!m_location) {
        return QString::fromLatin1(isEditMode() ? kEmptyEditLabel : kEmptyLabel);
    }
    return m_location->alias().aliasModel().name();
}

std::vector<ArcLine> SoundboardLocalButton::layoutLabel(
    const QString& text, double r, const QFont& font) const
{
    return ArcText::locationLabel(text, r, sector(), font);
}

// In edit mode the editor opens for an empty slot too, which is how it gets filled; outside it an
// empty slot ignores the tap. Nothing is changed on the button here: the event goes to the bloc,
// and the new look comes back through the bindings.
void SoundboardLocalButton::tapped()
{
    if (isEditMode()) {
        SectorButtonDialogs::openSlotEditScreen(this, m_context, PanelType::main, m_index);
        return;
    }
    if (m_location) {
        m_context->localSelection->add(LocalSelectionDecisivelySelected(m_location));
    }
}

void SoundboardLocalButton::longPressed()
{
    if (isEditMode()) {
        SectorButtonDialogs::openSlotEditScreen(this, m_context, PanelType::main, m_index);
        return;
    }
    if (m_location) {
        m_context->localSelection->add(LocalSelectionIndecisivelySelected(m_location));
    }
}

} // namespace sonorell
