/*
 * Switches demo mode on and off, keeps the user from before it in persistent storage, and turns a
 * demo link into a preset and scene. Construction queues a load that rebuilds the state from
 * storage; enabling stores the user and the link's choices and publishes the state with a sync
 * plan; disabling clears the flag. The choices travel through the preferences:
 * storeDeepLinkChoices writes them, handleDeepLinkRecovery resolves them, and
 * cleanupDeepLinkPreferences removes those for preset and scene.
 */
#include "common/blocs/demo_mode/demo_mode_bloc.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/download/i_download_service.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/task_utils.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <QRegularExpression>
#include <QUrl>

#include <exception>
#include <vector>

namespace sonorell {

namespace {

void logLine(Level level, const QString& text)
{
    Logger().at(DemoModeBloc::kTypeName).level(level).log(text);
}

// The value when the link carries it with at least one character.
std::optional<QString> nonEmpty(const QMap<QString, QString>& parameters, const QString& name)
{
    const auto found = parameters.constFind(name);
    if (found == parameters.constEnd() || found->isEmpty()) {
        return std::nullopt;
    }
    return *found;
}

// An empty first value counts as missing: "skin_alias_id=" together with "skin_id=7" gives 7.
std::optional<QString> firstNonEmpty(
    const QMap<QString, QString>& parameters, const QString& first, const QString& second)
{
    std::optional<QString> value = nonEmpty(parameters, first);
    return value ? value : nonEmpty(parameters, second);
}

// Only plain decimal digits with an optional sign; no blanks, no other bases.
std::optional<int> parseDecimal(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    // The pattern sets no limit on length, so the conversion can still fail: 99999999999 matches
    // but does not fit an int, and gives no value.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

DemoModeBloc::DemoModeBloc(std::shared_ptr<IDownloadService> downloadService,
    std::shared_ptr<DbPresetDataDataprovider> presetDataProvider, PersistentStorage& storage,
    std::shared_ptr<IDemoLinkParser> linkParser, QObject* parent)
    : Bloc(kTypeName, DemoInitial(), parent)
    , m_downloadService(std::move(downloadService))
    , m_presetDataProvider(std::move(presetDataProvider))
    , m_storage(storage)
    , m_linkParser(std::move(linkParser))
    , m_preferences(Preferences::instance())
{
    on<DemoLoadRequested>(&DemoModeBloc::onLoad);
    on<DemoEnableRequested>(&DemoModeBloc::onEnable);
    on<DemoDisableRequested>(&DemoModeBloc::onDisable);
    // Added last, once the handlers stand. The state stays DemoInitial until this load publishes
    // another one.
    add(DemoLoadRequested());
}

// Only keeps the listener; onLoad calls it if the load fails afterwards. A load that succeeds
// calls none.
void DemoModeBloc::onLoadFailure(QObject* context, std::function<void(std::exception_ptr)> listener)
{
    m_loadFailureListeners.emplace_back(context, std::move(listener));
}

QCoro::Task<void> DemoModeBloc::onLoad(const DemoLoadRequested& event, Emit& emit)
{
    try {
        co_await load(event, emit);
    } catch (const BlocClosedException&) {
        // Closing is no load failure, so the listeners are not told.
        throw;
    } catch (...) {
        // The state stays as it was and the error goes on to the handler as before; only those
        // who wait for a state that will now never come are told.
        m_loadFailure = std::current_exception();
        // Moved out of the member before the calls: each listener is told at most once, and one
        // that registers another during its call cannot disturb this loop.
        const auto listeners = std::exchange(m_loadFailureListeners, {});
        for (const auto& [context, listener] : listeners) {
            if (context) {
                listener(m_loadFailure);
            }
        }
        throw;
    }
}

QCoro::Task<void> DemoModeBloc::load(const DemoLoadRequested& /*event*/, Emit& emit)
{
    const bool active = co_await emit.guard(m_storage.readBool(PersistentStorageKeys::demoModeCubitState));
    if (!active) {
        emit(DemoDisabled());
        logLine(Level::info, QStringLiteral("Demo mode not active."));
        co_return;
    }
    const QString id
        = co_await emit.guard(m_storage.readString(PersistentStorageKeys::preDemoUserCubitUserId));
    // The flag without an id gives no user to return to, so this counts as disabled. The stored
    // flag is not changed.
    if (id.isEmpty()) {
        emit(DemoDisabled());
        logLine(Level::info, QStringLiteral("No demo user found."));
        co_return;
    }
    const QString email
        = co_await emit.guard(m_storage.readString(PersistentStorageKeys::preDemoUserCubitUserEmail));
    const QString password
        = co_await emit.guard(m_storage.readString(PersistentStorageKeys::preDemoUserCubitUserPassword));
    const bool isAnonymous
        = co_await emit.guard(m_storage.readBool(PersistentStorageKeys::preDemoUserCubitUserIsAnon));
    User user(id, email, password, std::nullopt, isAnonymous);
    // The plan is fetched before anything is published: if this throws, the error leaves through
    // onLoad and no state is emitted.
    std::shared_ptr<const AssetSyncPlanResult> plan
        = co_await emit.guard(m_downloadService->checkForChangesFiltered());
    emit(DemoEnabled(std::move(user), std::move(plan)));
    logLine(Level::info, QStringLiteral("Loaded user before demo: ") + email);
}

QCoro::Task<void> DemoModeBloc::onEnable(const DemoEnableRequested& event, Emit& emit)
{
    // A repeat while enabled is ignored as a whole: neither the stored user nor the link's choices
    // are replaced.
    if (std::holds_alternative<DemoEnabled>(state())) {
        co_return;
    }
    const User& user = event.user;
    // In this order: the flag last, so that a restart never finds demo mode active without its
    // user.
    co_await emit.guard(m_storage.writeString(PersistentStorageKeys::preDemoUserCubitUserId, user.id()));
    co_await emit.guard(
        m_storage.writeString(PersistentStorageKeys::preDemoUserCubitUserEmail, user.email()));
    co_await emit.guard(
        m_storage.writeString(PersistentStorageKeys::preDemoUserCubitUserPassword, user.password()));
    co_await emit.guard(
        m_storage.writeBool(PersistentStorageKeys::preDemoUserCubitUserIsAnon, user.isAnonymous()));
    co_await emit.guard(m_storage.writeBool(PersistentStorageKeys::demoModeCubitState, true));

    // Fully encoded, so that the parameters keep their percent escapes until a choice decodes them.
    const DemoLinkParseResult parsed = m_linkParser->parse(event.link.toString(QUrl::FullyEncoded));
    if (parsed.isValid) {
        storeDeepLinkChoices(parsed.parameters);
    } else {
        // A bad link costs only its choices; demo mode is still enabled.
        logLine(Level::warning, QStringLiteral("Invalid demo deeplink ignored."));
    }

    // The user and the flag are already stored here, so if this check throws, the next load still
    // finds demo mode active.
    std::shared_ptr<const AssetSyncPlanResult> plan
        = co_await emit.guard(m_downloadService->checkForChangesFiltered());
    logLine(Level::info,
        QStringLiteral("Demo mode enabled for user: ") + user.email() + QStringLiteral(", isAnon: ")
            + PersistentStorage::boolText(user.isAnonymous()));
    emit(DemoEnabled(user, std::move(plan)));
}

// Takes at most one skin, one preset and one scene, by fixed precedence: the "_pc" key, then the
// "_alias_id" key, then the plain id. A link with both "preset_alias_pc" and "preset_id" stores
// only the first.
void DemoModeBloc::storeDeepLinkChoices(const QMap<QString, QString>& parameters)
{
    // Not awaited: the preferences' cached view shows each value at once.
    if (const auto skinCode = nonEmpty(parameters, QStringLiteral("skin_alias_pc"))) {
        startDetached(m_preferences.setDeeplinkSkinProductionCode(*skinCode));
    } else if (const auto skin
        = firstNonEmpty(parameters, QStringLiteral("skin_alias_id"), QStringLiteral("skin_id"))) {
        startDetached(m_preferences.setDeeplinkSkin(*skin));
    }

    // Turns false only when no preset key has a value; a link with just "scene_name" then stores
    // no scene.
    bool hasPreset = true;
    if (const auto presetCode = nonEmpty(parameters, QStringLiteral("preset_alias_pc"))) {
        startDetached(m_preferences.setDeeplinkPresetProductionCode(*presetCode));
    } else if (const auto preset
        = firstNonEmpty(parameters, QStringLiteral("preset_alias_id"), QStringLiteral("preset_id"))) {
        startDetached(m_preferences.setDeeplinkPreset(*preset));
    } else {
        hasPreset = false;
    }

    // A scene is only meaningful within the preset it belongs to.
    if (hasPreset) {
        if (const auto sceneName = nonEmpty(parameters, QStringLiteral("scene_name"))) {
            // Decoded here, as the parameters are still escaped: "Main%20Stage" is stored as "Main
            // Stage". A name takes precedence, and an index beside it is not even read.
            startDetached(m_preferences.setSceneName(QUrl::fromPercentEncoding(sceneName->toUtf8())));
        } else if (const auto sceneIndex = nonEmpty(parameters, QStringLiteral("scene_index"))) {
            // "2" and "+2" both give 2, while "1.5" or "2a" is logged and dropped. The preset
            // choice stays in either case.
            if (const std::optional<int> index = parseDecimal(*sceneIndex)) {
                startDetached(m_preferences.setSceneIndex(*index));
            } else {
                logLine(Level::warning,
                    QStringLiteral("Demo deeplink sceneIndex not an integer: '") + *sceneIndex
                        + QStringLiteral("' — ignored."));
            }
        }
    }
    // Runs for each valid link, even one that names neither skin nor preset.
    startDetached(m_preferences.setDemoContentDownloaded(false));
}

QCoro::Task<void> DemoModeBloc::onDisable(const DemoDisableRequested& /*event*/, Emit& emit)
{
    // The previous user's values stay: the next enable overwrites them.
    co_await emit.guard(m_storage.writeBool(PersistentStorageKeys::demoModeCubitState, false));
    logLine(Level::info, QStringLiteral("Demo mode disabled."));
    co_await emit.guard(m_preferences.setDemoContentDownloaded(false));
    // Published after both writes, so whoever reacts to this state finds the flag already cleared.
    emit(DemoDisabled());
}

// Resolves the stored choices to a preset id and scene. Only a preset stored by production code is
// looked up; without one the result is nothingToDo. The choices are only read here and stay until
// cleanupDeepLinkPreferences removes them.
QCoro::Task<DeepLinkResult> DemoModeBloc::handleDeepLinkRecovery()
{
    // All three are read before the wait, so they belong together even if the preferences change
    // during it.
    const std::optional<QString> productionCode = m_preferences.deeplinkPresetProductionCode();
    const std::optional<QString> sceneName = m_preferences.deeplinkSceneName();
    const std::optional<int> sceneIndex = m_preferences.deeplinkSceneIndex();
    if (!productionCode) {
        co_return DeepLinkResult::nothingToDo();
    }

    const std::vector<PresetData> presets = co_await m_presetDataProvider->getAllPresets();
    // Points into `presets`, which must therefore stay alive and unchanged until the end.
    const PresetData* linked = nullptr;
    for (const PresetData& preset : presets) {
        const std::optional<QString> code
            = SRAliasTagGetter(preset.tags())
                  .getValueAsString(SRAliasTag::aliasProductionCode, std::nullopt, false);
        // Compares two optionals: a preset without a code never matches, since `productionCode` is
        // known to be set. The first match wins.
        if (code == productionCode) {
            linked = &preset;
            break;
        }
    }
    if (linked == nullptr) {
        // Reported, not thrown: the caller goes on as if the link had named no preset.
        SRExceptionHandler::instance().reportError(std::make_exception_ptr(
            SRException(QStringLiteral("No PresetData found with production code: ") + *productionCode)));
        co_return DeepLinkResult::nothingToDo();
    }

    SceneConfigRef scene;
    for (const SceneConfigRef& candidate : linked->scenes()) {
        // A stored name rules the index out: if no scene bears that name, the index is not tried.
        // The index is compared with the scene's own listPosition(), not with its place in this
        // loop. With neither stored, nothing matches.
        const bool matches = sceneName ? candidate->name() == *sceneName
                                       : sceneIndex && candidate->listPosition() == *sceneIndex;
        if (matches) {
            scene = candidate;
            break;
        }
    }
    co_return DeepLinkResult::success(linked->uuid().uuid(), scene);
}

QCoro::Task<void> DemoModeBloc::cleanupDeepLinkPreferences()
{
    // All four start at once; the first failure is given only after every removal has ended.
    std::vector<QCoro::Task<void>> removals;
    // A QCoro task runs from the call on, not from the await, so filling the vector already starts
    // the removals. None of them touches a skin choice.
    removals.push_back(m_preferences.deleteDeeplinkPresetAliasId());
    removals.push_back(m_preferences.deleteDeeplinkPresetProductionCode());
    removals.push_back(m_preferences.deleteSceneName());
    removals.push_back(m_preferences.deleteSceneIndex());
    std::exception_ptr failure;
    for (QCoro::Task<void>& removal : removals) {
        try {
            co_await std::move(removal);
        } catch (...) {
            // Keeps the first failure in the order of the list and drops later ones; the loop goes
            // on, so that each removal is awaited.
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace sonorell
