#include "features/soundboard/soundboard_body_holders.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/blocs/exception_occurred_cubit.h"
#include "common/entities/local.h"
#include "common/models/configuration/configuration_asset.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/situation/i_situation_repository.h"
#include "common/services/playback_factory/globals_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/services/usage_tracking/usage_tracker_data.h"
#include "common/utils/task_utils.h"
#include "engine_binding/kesa_engine.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"

namespace sonorell {

namespace {

// The location a state stands for: the decisive one, or the current one of a pair.
std::shared_ptr<Local> locationOf(const LocalSelectionStates& state)
{
    if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&state)) {
        return decisive->local;
    }
    if (const auto* indecisive = std::get_if<LocalSelectionIndecisiveState>(&state)) {
        return indecisive->currentLocal;
    }
    return nullptr;
}

QString exceptionText(const LocalSelectionStates& state)
{
    const auto& exception = localSelectionBase(state).exception;
    return exception ? exception->toString() : QStringLiteral("null");
}

QString capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

AppPlaybackConfig playbackConfigOf(const std::shared_ptr<const ConfigurationAsset>& configuration)
{
    return configuration ? configuration->playback() : AppPlaybackConfig::defaults();
}

TargetCurves targetCurvesOf(const std::shared_ptr<const ConfigurationAsset>& configuration)
{
    return configuration ? configuration->targetCurves() : TargetCurves::defaults();
}

} // namespace

SoundboardBodyHolders::SoundboardBodyHolders(const SelectionManagerSelectedState& selection,
    SoundboardAppInputs app, SoundboardScreenInputs screen, QObject* parent)
    : QObject(parent)
    , m_engine(KesaEngine::instance())
    , m_app(std::move(app))
    , m_screen(screen)
    , m_preset(selection.preset)
    , m_snapshot(selection.snapshot)
    , m_playbackConfig(playbackConfigOf(m_app.configuration))
    , m_targetCurves(targetCurvesOf(m_app.configuration))
{
    const auto& locations = *m_app.assets->locationRepository();
    const LocalSelectionStates initial
        = LocalSelectionBloc::initialStateFrom(m_snapshot, locations, m_app.situations);
    const Situation& firstSituation = localSelectionBase(initial).situation;
    // The media controls show the board before anything plays on it.
    if (const auto local = locationOf(initial)) {
        updateMvpInfo(local->alias().aliasModel().name(), local->alias().aliasModel().aliasProductionCode(),
            firstSituation.displayName(), firstSituation.id());
    } else {
        updateMvpInfo(std::nullopt, std::nullopt, firstSituation.displayName(), firstSituation.id());
    }

    const StateHolder<SceneStates>& scenes = m_app.sceneBloc;
    m_localSelection = std::make_unique<LocalSelectionBloc>(initial, m_app.assets->locationRepository(),
        m_app.localsPlaybackFactory, m_playbackConfig, scenes, m_targetCurves, m_app.clock, m_app.scheduler);
    m_globalSelection = std::make_unique<GlobalSelectionBloc>(m_app.assets->globalRepository(),
        std::make_shared<GlobalsPlaybackFactory>(
            m_engine->playbackStackFactory().get(QStringLiteral("Globals"))),
        m_playbackConfig, m_targetCurves, m_app.recoverService, m_snapshot, scenes, m_app.clock,
        m_app.scheduler);
    m_situation = std::make_unique<SituationCubit>(m_app.situations, scenes, m_snapshot.situation);
    m_situationButton
        = std::make_unique<SituationButtonCubit>(m_app.situations, scenes, *m_situation->state());
    const auto snapshotLocation = locations.localAtButtonLocation(m_snapshot.location);
    m_localButton = std::make_unique<LocalButtonCubit>(scenes, snapshotLocation ? m_snapshot.location : -1);
    m_musicRepeatMode = std::make_unique<MusicRepeatModeCubit>();
    m_favorite = std::make_unique<FavoriteCubit>();
    m_musicSelection = std::make_unique<MusicSelectionCubit>();
    m_volumeControls = std::make_unique<VolumeControlsBloc>(
        m_engine->playbackStackFactory(), m_playbackConfig, m_snapshot, scenes, m_app.clock, m_app.scheduler);
    m_combat = std::make_unique<CombatBloc>(*m_situation);
    m_includeOtherUniverses = std::make_unique<IncludeOtherUniversesCubit>();

    // In the order the screen nests them: what each source's listeners do follows this order.
    listenToLocations();
    listenToSituations();
    listenToLocationChanges();
    listenToGlobals();
    listenToSituationChanges();
    listenToMusicSelection();
}

SoundboardBodyHolders::~SoundboardBodyHolders()
{
    close();
}

void SoundboardBodyHolders::close()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_subscriptions.clear();
    m_includeOtherUniverses->close();
    m_combat->close();
    m_volumeControls->close();
    m_musicSelection->close();
    m_favorite->close();
    m_musicRepeatMode->close();
    m_localButton->close();
    m_situationButton->close();
    m_situation->close();
    m_globalSelection->close();
    m_localSelection->close();
}

bool SoundboardBodyHolders::hasLocalChanged(
    const LocalSelectionStates& previous, const LocalSelectionStates& next)
{
    if (previous.index() != next.index()) {
        return true;
    }
    if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&next)) {
        return std::get<LocalSelectionDecisiveState>(previous).local != decisive->local;
    }
    if (const auto* indecisive = std::get_if<LocalSelectionIndecisiveState>(&next)) {
        const auto& before = std::get<LocalSelectionIndecisiveState>(previous);
        return before.currentLocal != indecisive->currentLocal || before.nextLocal != indecisive->nextLocal;
    }
    return false;
}

void SoundboardBodyHolders::listenToLocations()
{
    m_subscriptions.push_back(m_localSelection->listen([this](const LocalSelectionStates& state) {
        if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&state)) {
            record(QStringLiteral("location"), decisive->local->buttonIndex());
        }
    }));
    m_subscriptions.push_back(m_localSelection->listenWhen(
        [](const LocalSelectionStates& previous, const LocalSelectionStates& next) {
            return exceptionText(previous) != exceptionText(next);
        },
        [this](const LocalSelectionStates& state) {
            if (localSelectionBase(state).exception) {
                Q_EMIT localSelectionErrorShown(exceptionText(state));
            }
        }));
}

void SoundboardBodyHolders::listenToSituations()
{
    m_subscriptions.push_back(m_situation->listen(
        [this](const SituationRef& situation) { record(QStringLiteral("situation"), situation->id()); }));
}

void SoundboardBodyHolders::listenToLocationChanges()
{
    m_subscriptions.push_back(m_localSelection->listenWhen(
        &SoundboardBodyHolders::hasLocalChanged, [this](const LocalSelectionStates& state) {
            const auto local = locationOf(state);
            onSelectedPreset(
                local ? std::optional<int>(local->buttonIndex()) : std::nullopt, *m_situation->state());
            if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&state)) {
                m_localButton->setButtonIndex(decisive->local->buttonIndex());
            }
        }));
}

void SoundboardBodyHolders::listenToGlobals()
{
    m_subscriptions.push_back(m_globalSelection->listen([this](const GlobalSelectionState& state) {
        m_volumeControls->add(VolumeControlsGlobalsPlayingChanged(!state.playingPlaybacks().isEmpty()));
    }));
}

void SoundboardBodyHolders::listenToSituationChanges()
{
    m_subscriptions.push_back(m_situation->listen([this](const SituationRef& situation) {
        m_localSelection->add(LocalSelectionSituationChanged(*situation));
        onSelectedPreset(m_localButton->state(), *situation);
    }));
}

void SoundboardBodyHolders::listenToMusicSelection()
{
    m_subscriptions.push_back(
        m_musicSelection->listen([this](const MusicSelection& selection) { onMusicSelection(selection); }));
}

void SoundboardBodyHolders::onSelectedPreset(std::optional<int> buttonIndex, const Situation& situation)
{
    const auto* selected = std::get_if<PresetSelectedState>(&m_app.presetBloc.state());
    if (selected == nullptr) {
        return;
    }
    const LocalConfig* slot = nullptr;
    for (const LocalConfig& config : selected->preset.data().locals()) {
        if (buttonIndex && config.buttonIndex() == *buttonIndex) {
            slot = &config;
            break;
        }
    }
    const QString locationText = slot == nullptr ? QStringLiteral("not set")
                                                 : slot->displayName().value_or(QStringLiteral("null"))
            + QStringLiteral(" (APC: ") + slot->aliasProductionCode() + QLatin1Char(')');
    UsageTracker::instance().report(
        UsageEvent::LocSitSelected, UsageTrackerLocSitChanged(locationText, situation.id()));
    if (slot == nullptr) {
        updateMvpInfo(std::nullopt, std::nullopt, capitalised(situation.id()), situation.id());
    } else {
        updateMvpInfo(
            slot->displayName(), slot->aliasProductionCode(), capitalised(situation.id()), situation.id());
    }
}

void SoundboardBodyHolders::updateMvpInfo(const std::optional<QString>& name,
    const std::optional<QString>& code, const QString& situationText, const QString& situationId)
{
    if (name && code && !code->isEmpty()) {
        m_app.audioService.add(AudioServiceMvpInfoUpdated(
            *code + QLatin1Char(':') + situationId, *name + QStringLiteral(" - ") + situationText));
    } else {
        m_app.audioService.add(AudioServiceMvpInfoUpdated(QStringLiteral("0:") + situationId, situationText));
    }
}

void SoundboardBodyHolders::onMusicSelection(const MusicSelection& selection)
{
    const SituationRef situation = m_situation->state();
    const auto local = m_app.assets->locationRepository()->localAtButtonLocation(m_localButton->state());
    const std::shared_ptr<const Music> music = selection.musicForSituation(*situation);
    if (music) {
        m_screen.musicInfoDisplay.add(MusicInfoDisplayChanged(m_preset, music));
    } else {
        m_screen.musicInfoDisplay.add(MusicInfoDisplayStopped());
    }
    if (local) {
        const auto variant = local->alias().assetVariant();
        const auto variantId = variant ? variant->id() : std::nullopt;
        m_app.audioService.add(AudioServiceMvpInfoUpdated(
            (variantId ? variantId->uuid() : QString()) + QLatin1Char(':') + situation->id(),
            local->alias().aliasModel().name() + QStringLiteral(" - ") + situation->displayName(), music));
    }
    // A new music starts as not favourite.
    m_favorite->setFavorite(false);
}

void SoundboardBodyHolders::record(const QString& key, const QString& value)
{
    startDetached(m_app.recoverService.recordSlider(key, value));
}

void SoundboardBodyHolders::record(const QString& key, int value)
{
    startDetached(m_app.recoverService.recordSlider(key, value));
}

} // namespace sonorell
