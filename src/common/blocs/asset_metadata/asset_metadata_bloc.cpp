/*
 * Loads and unloads the pages of a preset's sound stacks through the facade's repositories and
 * reports progress as states. An event goes from its handler through attempt to runLoad or
 * runUnload, which stop playback first and then take the stacks one after another. Handlers can
 * overlap, so each registers a Completion that later work of the opposite kind waits for.
 * m_loadSlot holds the running load or the newest one queued behind it, which release adds again
 * as an event. Loads also depend on the mode that init reads from storage.
 */
#include "common/blocs/asset_metadata/asset_metadata_bloc.h"

#include "common/blocs/asset_metadata/kesa_playback_stopper.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_sound_asset_metadata_repository.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/task_utils.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/time/delay.h"

#include <QSet>

#include <algorithm>

namespace sonorell {

namespace {

// The stacks' names in warnings; constants, so that no temporary stands in a co_await expression.
const QString kLocals = QStringLiteral("Locals");
const QString kGlobals = QStringLiteral("Globals");
const QString kSounds = QStringLiteral("Sounds");
const QString kMusic = QStringLiteral("Music");

void trace(const QString& text)
{
    Logger().trace(LogModule::assetMetadata, text);
}

QString idOf(const Preset& preset)
{
    return preset.data().uuid().uuid();
}

QString nameOf(const Preset& preset)
{
    return preset.data().defaultDisplayName();
}

// "displayName:<name>, id:<id>"
QString presetText(const Preset& preset)
{
    return QStringLiteral("displayName:") + nameOf(preset) + QStringLiteral(", id:") + idOf(preset);
}

// An exception_ptr does not reveal its type, so the error is thrown again and sorted by the catch
// clauses. The pointer must not be null: rethrowing a null one is undefined, which is why attempt
// tests it first.
bool isClosedError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BlocClosedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Each location once, the first occurrence keeping its place.
QList<KesaPageLocation> distinct(const QList<KesaPageLocation>& locations)
{
    QList<KesaPageLocation> result;
    QSet<KesaPageLocation> seen;
    for (const KesaPageLocation& location : locations) {
        // Locations A, B, A give A, B: the second A is already in the set and is skipped, so no
        // page is asked for twice.
        if (!seen.contains(location)) {
            seen.insert(location);
            result << location;
        }
    }
    return result;
}

// Works for the local, global and sound lists alike, since it needs only entries with id(). Order
// and repeats are kept; repeated pages are removed later, by distinct.
template <typename Entries> QStringList idsOf(const Entries& entries)
{
    QStringList ids;
    for (const auto& entry : entries) {
        ids << entry->id();
    }
    return ids;
}

// A task cannot give an exception_ptr as its value.
struct Failure {
    std::exception_ptr error;
};

// Runs a load's or an unload's work; a failure becomes the error state and is handed back. When
// the holder was closed meanwhile it may be gone: only `done` is finished, and the error passes on.
QCoro::Task<Failure> attempt(QCoro::Task<void> work, AssetMetadataBloc::Emit& emit, Completion done)
{
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the error state is emitted, because emit may belong to a bloc that is gone.
    // Rethrowing here also skips the caller's cleanup, which would touch the bloc's members, while
    // done still releases the handlers waiting for this work.
    if (failure && isClosedError(failure)) {
        done.finish();
        std::rethrow_exception(failure);
    }
    if (failure) {
        emit(AssetMetadataErrorState(failure));
    }
    // The failure is returned rather than thrown so that the handler can first clear its
    // bookkeeping and then rethrow it.
    const Failure result { failure };
    co_return result;
}

} // namespace

AssetMetadataBloc::AssetMetadataBloc(std::shared_ptr<AssetMetadataRepositoriesFacade> facade,
    std::shared_ptr<const IClock> clock, ITimeoutScheduler& scheduler, PersistentStorage& storage,
    std::chrono::milliseconds minimumLoadTime, QObject* parent)
    : Bloc(kTypeName, AssetMetadataInitialState(), parent)
    , m_facade(std::move(facade))
    , m_clock(std::move(clock))
    , m_scheduler(scheduler)
    , m_minimumLoadTime(minimumLoadTime)
{
    on<AssetMetadataLoadEvent>(&AssetMetadataBloc::onLoad);
    on<AssetMetadataUnLoadEvent>(&AssetMetadataBloc::onUnload);
    // The task begins inside the constructor and can outlive the bloc, so it is given the life
    // record and its own handle on m_initialised rather than reaching them through the bloc.
    startDetached(init(this, life(), storage, m_initialised));
}

// Reads the stored load mode once. `self` may be dangling after a co_await and is used only after
// life->destroyed has been checked; `storage` is a reference and must outlive the task.
QCoro::Task<void> AssetMetadataBloc::init(AssetMetadataBloc* self, std::shared_ptr<const BlocLife> life,
    PersistentStorage& storage, Completion initialised)
{
    const QString key = QString::fromLatin1(PersistentStorageKeys::resourceReload);
    std::exception_ptr failure;
    bool reload = false;
    try {
        co_await storage.createBoolIfNotExisting(key);
        reload = co_await storage.readBool(key);
    } catch (...) {
        // Loads then go on in full mode, the mode the program itself stores.
        failure = std::current_exception();
    }
    // The mode is stored before initialised.finish(), so a load that was waiting finds it set.
    // After a failure it is false, which means full mode.
    if (!life->destroyed) {
        self->m_isReload = reload;
    }
    // Finished on failure too, otherwise a load waiting for the mode would never go on. The error
    // is passed on only afterwards.
    initialised.finish();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AssetMetadataBloc::onLoad(const AssetMetadataLoadEvent& event, Emit& emit)
{
    const Preset& preset = event.preset;
    Logger().logFunctionEntered(Level::trace,
        QStringLiteral("prestDisplayName:") + nameOf(preset) + QStringLiteral(", presetId:") + idOf(preset));
    auto own = std::make_shared<const AssetMetadataLoadEvent>(event);
    // One load runs and at most one is queued. If A runs and B and then C arrive, C replaces B in
    // the slot, so only C follows A.
    if (m_loadSlot) {
        trace(QStringLiteral("_handleLoadResources: Set to pending for id:") + idOf(preset));
        m_loadSlot = own;
        co_return;
    }
    // While the slot and m_runningLoad point to the same event nothing is queued; a different
    // event in the slot is the queued one. onUnload and release both rely on this comparison of
    // pointers.
    m_loadSlot = own;
    m_runningLoad = own;
    Completion done;
    m_runningLoadDone = done;
    // Only the unloads that came before: a later one waits for this load instead.
    const std::vector<Completion> earlierUnloads = m_runningUnloads;

    // A QCoro task starts when it is called, so runLoad already runs here up to its first
    // suspension. The slot and the completion must therefore be set above; an exception stays in
    // the task until attempt awaits it.
    QCoro::Task<void> work = runLoad(earlierUnloads, preset, emit);
    const Failure failure = co_await attempt(std::move(work), emit, done);
    // Reached after success and after an ordinary failure, but not when the bloc was closed. The
    // running load is cleared before its waiters are released, so a later unload does not find a
    // load that has ended.
    m_runningLoad.reset();
    m_runningLoadDone.reset();
    done.finish();
    release(own);
    Logger().logFunctionLeaving(Level::trace);
    if (failure.error) {
        std::rethrow_exception(failure.error);
    }
}

QCoro::Task<void> AssetMetadataBloc::runLoad(
    std::vector<Completion> earlierUnloads, const Preset& preset, Emit& emit)
{
    // The list is a copy taken when the load began. If unload U arrives during this load, U waits
    // for the load and is not in the list, so the two never wait for each other.
    for (const Completion& unload : earlierUnloads) {
        co_await emit.guard(unload.wait());
    }
    // Taken after the wait for earlier unloads, so that wait does not count towards the minimum
    // load time.
    const std::chrono::milliseconds start = m_clock->now();
    emit(AssetMetadataLoadingState());
    trace(QStringLiteral(" Ensure playback stops before reloading preset id:") + idOf(preset));
    co_await stopAllPlaybacks(preset, emit);
    trace(QStringLiteral("Loading resources for preset id:") + idOf(preset));
    co_await reloadResources(preset, emit);
    const std::chrono::milliseconds elapsed = m_clock->now() - start;
    // Keeps the loading state up for at least the minimum time: with a minimum of 500 ms and 120
    // ms elapsed, it waits another 380 ms. A slower load is not delayed, and the time logged below
    // leaves this wait out.
    if (elapsed < m_minimumLoadTime) {
        co_await emit.guard(delay(m_scheduler, m_minimumLoadTime - elapsed));
    }
    trace(QStringLiteral("Finished loading time:") + QString::number(elapsed.count())
        + QStringLiteral("[ms] preset:id:") + idOf(preset));
    emit(AssetMetadataLoadedState());
}

void AssetMetadataBloc::release(const std::shared_ptr<const AssetMetadataLoadEvent>& own)
{
    const std::shared_ptr<const AssetMetadataLoadEvent> queued = m_loadSlot != own ? m_loadSlot : nullptr;
    // The slot must be empty before the queued event is added, or onLoad would take it for a load
    // behind a running one and only park it again. Added as a new event, it also waits for the
    // unloads running by then.
    m_loadSlot.reset();
    if (queued) {
        Logger().info(LogModule::assetMetadata,
            QStringLiteral("Processing queued event for preset id:") + idOf(queued->preset));
        add(*queued);
    }
}

QCoro::Task<void> AssetMetadataBloc::stopAllPlaybacks(const Preset& preset, Emit& emit)
{
    trace(QStringLiteral("stop all playbacks for preset displayName:") + nameOf(preset)
        + QStringLiteral(" id:") + idOf(preset));
    if (!m_facade->allPlaybacks().isEmpty()) {
        KesaPlaybackStopper stopper(m_facade, m_scheduler);
        co_await emit.guard(stopper.ensureAllPlaybacksStopped());
    }
    m_facade->resetErrors();
}

// Handles the stacks strictly in turn: locals, globals, sounds, music. In full mode each stack is
// emptied before its new pages load; in reload mode reloadPages gets the wanted pages without an
// unload first. An exception ends the sequence, leaving the later stacks untouched.
QCoro::Task<void> AssetMetadataBloc::reloadResources(const Preset& preset, Emit& emit)
{
    trace(QStringLiteral("_reloadResources: for preset ") + presetText(preset));
    const QString universe = SRAliasTagGetter(preset.data().tags()).getUniverseTagValue().value_or(QString());

    trace(QStringLiteral("_loadResources:Locals for preset ") + presetText(preset));
    emit(AssetMetadataLoadingState());
    // The mode is unset until init has finished, so a load that comes early waits here instead of
    // guessing it.
    if (!m_isReload) {
        co_await emit.guard(m_initialised.wait());
    }
    const bool reload = m_isReload.value_or(false);
    ILocationAssetMetadataRepository& locations = *m_facade->locationRepository();
    if (!reload) {
        co_await unloadStack(locations, kLocals, emit);
    }
    // The slot lists are copied before the co_await: GCC 12 destroys temporaries made there twice.
    std::vector<LocalConfig> localConfigs = preset.data().locals();
    const LocalList locals = co_await emit.guard(locations.loadLocals(std::move(localConfigs)));
    co_await loadStack(locations, idsOf(locals), kLocals, reload, emit);

    trace(QStringLiteral("_loadResources:Globals for preset ") + presetText(preset));
    emit(AssetMetadataLoadingState());
    IGlobalAssetMetadataRepository& globals = *m_facade->globalRepository();
    if (!reload) {
        co_await unloadStack(globals, kGlobals, emit);
    }
    // Globals are requested by the preset's universe tag, not by a slot list as locals and sounds
    // are.
    const GlobalList globalEntries = co_await emit.guard(globals.loadGlobals(universe));
    co_await loadStack(globals, idsOf(globalEntries), kGlobals, reload, emit);

    trace(QStringLiteral("_loadResources:Sounds for preset ") + presetText(preset));
    emit(AssetMetadataLoadingState());
    ISoundAssetMetadataRepository& sounds = *m_facade->soundRepository();
    if (!reload) {
        co_await unloadStack(sounds, kSounds, emit);
    }
    std::vector<SoundConfig> soundConfigs = preset.data().sounds();
    const SoundList soundEntries = co_await emit.guard(sounds.loadSounds(std::move(soundConfigs)));
    co_await loadStack(sounds, idsOf(soundEntries), kSounds, reload, emit);

    // Music pages are loaded one music at a time when a music is selected.
    trace(QStringLiteral("_loadResources:Music for preset ") + presetText(preset));
    emit(AssetMetadataLoadingState());
    // Music is unloaded in both modes, because no music pages are loaded here that could replace
    // the old ones.
    co_await unloadStack(*m_facade->musicRepository(), kMusic, emit);
    trace(QStringLiteral("_loadResources: for preset ") + presetText(preset) + QStringLiteral(" end"));
}

QCoro::Task<void> AssetMetadataBloc::unloadStack(
    IKesaPagesRepository& repository, const QString& kind, Emit& emit)
{
    const bool unloaded = co_await emit.guard(repository.unloadPages());
    // A false result is only logged and the work goes on with the next step; only an exception
    // stops the load or unload.
    if (!unloaded) {
        Logger().warning(LogModule::assetMetadata,
            QStringLiteral("unloadPages of ") + kind
                + QStringLiteral(" reported a failure; the engine may still hold some of its content"));
    }
}

template <typename Repository>
QCoro::Task<void> AssetMetadataBloc::loadStack(
    Repository& repository, QStringList assetIds, const QString& kind, bool reload, Emit& emit)
{
    const QList<KesaPageLocation> found = co_await emit.guard(repository.getPageLocations(assetIds));
    const QList<KesaPageLocation> locations = distinct(found);
    if (!reload) {
        co_await emit.guard(repository.loadPages(locations));
        co_return;
    }
    const bool reloaded = co_await emit.guard(repository.reloadPages(locations));
    if (!reloaded) {
        Logger().warning(LogModule::assetMetadata,
            QStringLiteral("reloadPages of ") + kind
                + QStringLiteral(" reported a failure; the engine may hold other pages than wanted"));
    }
}

QCoro::Task<void> AssetMetadataBloc::onUnload(const AssetMetadataUnLoadEvent& event, Emit& emit)
{
    const Preset& preset = event.preset;
    Logger().logFunctionEntered(Level::trace, QStringLiteral("presetDisplayName:") + nameOf(preset));
    Completion done;
    // Registered before any waiting, so a load that starts from now on finds this unload and waits
    // for it.
    m_runningUnloads.push_back(done);
    // A load queued before this unload would have its pages removed again at once, so it is
    // dropped. With L1 running and L2 queued, L2 goes and this unload follows L1.
    if (m_loadSlot && m_loadSlot != m_runningLoad) {
        trace(QStringLiteral("Queued load for preset id:") + idOf(m_loadSlot->preset)
            + QStringLiteral(" dropped"));
        // Set back to the running load, not cleared: a load arriving while that one still runs
        // must find the slot taken and queue.
        m_loadSlot = m_runningLoad;
    }
    // Only a load that came before: a later one waits for this unload instead.
    const std::optional<Completion> earlierLoad = m_runningLoadDone;

    QCoro::Task<void> work = runUnload(earlierLoad, preset, emit);
    const Failure failure = co_await attempt(std::move(work), emit, done);
    // Removes just this unload's entry, as others may be running. It goes before finish(), so
    // loads starting later no longer see it.
    m_runningUnloads.erase(
        std::remove(m_runningUnloads.begin(), m_runningUnloads.end(), done), m_runningUnloads.end());
    done.finish();
    Logger().logFunctionLeaving(Level::trace);
    if (failure.error) {
        std::rethrow_exception(failure.error);
    }
}

QCoro::Task<void> AssetMetadataBloc::runUnload(
    std::optional<Completion> earlierLoad, const Preset& preset, Emit& emit)
{
    // The earlier load finishes its completion after a failure as well, so this wait ends however
    // that load went.
    if (earlierLoad) {
        co_await emit.guard(earlierLoad->wait());
    }
    emit(AssetMetadataLoadingState());
    trace(QStringLiteral(" Ensure playback stops before reloading preset id:") + idOf(preset));
    co_await stopAllPlaybacks(preset, emit);
    trace(QStringLiteral("Unload resources for preset id:") + idOf(preset));
    trace(QStringLiteral("_unloadResources: for preset ") + presetText(preset));
    trace(QStringLiteral("_unloadResources unload Locals"));
    co_await unloadStack(*m_facade->locationRepository(), kLocals, emit);
    trace(QStringLiteral("_unloadResources unload Globals"));
    co_await unloadStack(*m_facade->globalRepository(), kGlobals, emit);
    trace(QStringLiteral("_unloadResources unload Sounds"));
    co_await unloadStack(*m_facade->soundRepository(), kSounds, emit);
    trace(QStringLiteral("_unloadResources unload Music"));
    co_await unloadStack(*m_facade->musicRepository(), kMusic, emit);
    // An unload ends in the state the bloc started with, not in the loaded state, and has no
    // minimum duration.
    emit(AssetMetadataInitialState());
}

} // namespace sonorell
