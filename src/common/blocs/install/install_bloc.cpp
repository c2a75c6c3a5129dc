/*
 * Installs downloaded packages and preset files in answer to events, and publishes how far each
 * package has come. Add, start, skip, retry and finish take the same install lock and hold it to
 * their end, so they cannot interleave over the task list. Adding or retrying can queue a start
 * event, which takes the queued candidates one by one through installCandidate. Finishing rebuilds
 * the universes and empties the list. The two preset handlers work without the lock: one scans the
 * user's folder, the other imports a single shared file and reports through the local install
 * status.
 */
#include "common/blocs/install/install_bloc.h"

#include "common/blocs/install/install_tasks.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/entities/preset.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/json/json_fields.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/content_install_service.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"
#include "common/utils/app_paths.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/util.h"
#include "common/utils/uuid_v1.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

namespace sonorell {

namespace {

const QString kUnknownUniverse = QStringLiteral("Unknown");
const QString kPresetExtension = QStringLiteral(".srpreset");

void info(const QString& text)
{
    Logger().info(LogModule::installer, text);
}

// A "file://" URI becomes its local path (decoded once, by the URI rules); anything else is a
// percent-encoded path.
QString localPathOf(const QString& presetPath)
{
    if (presetPath.startsWith(QLatin1String("file://"))) {
        return QUrl(presetPath).toLocalFile();
    }
    return QUrl::fromPercentEncoding(presetPath.toUtf8());
}

// A file from outside must not make itself a factory preset, which the user could neither edit
// nor delete: its factory category becomes the user's.
QStringList withoutFactoryCategory(const QStringList& tags)
{
    const QString categoryKey = asString(SRAliasTag::category).toLower();
    QStringList result;
    for (const QString& tag : tags) {
        const QStringList parts = tag.split(QLatin1Char('='));
        // The key is compared in lower case, so "Category=..." is caught like "category=...". A
        // tag that does not match is passed on exactly as it was, and the order of the tags is
        // kept.
        const bool factory = parts.size() == 2 && parts.at(0).toLower() == categoryKey
            && Preset::isFactoryCategory(parts.at(1));
        result << (factory ? createKeyValueString(SRAliasTag::category, QStringLiteral("User")) : tag);
    }
    return result;
}

// The preset's tag texts; none when it has none. Raises for a tag that is no text.
std::optional<QStringList> tagsOf(const Json& preset)
{
    const auto tags = preset.find("tags");
    // A missing and a null entry both give no list, which differs from an empty array: that one
    // gives an empty list, and sharedPresetDocument writes it back as an empty array.
    if (tags == preset.end() || tags->is_null()) {
        return std::nullopt;
    }
    QStringList read;
    for (const Json& tag : *tags) {
        read << QString::fromStdString(tag.get<std::string>());
    }
    return read;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes beside the target and replaces it only on commit, so a failure at any of
    // these steps leaves an existing file as it was. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw FileSystemException(QStringLiteral("Write failed: ") + path + QStringLiteral(" (")
            + file.errorString() + QLatin1Char(')'));
    }
}

} // namespace

InstallBloc::InstallBloc(std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<ContentInstallService> downloadInstallService,
    std::shared_ptr<ContentInstallService> importInstallService,
    std::shared_ptr<UniverseService> universeService,
    std::shared_ptr<IUserPresetFileManager> userPresetFileManager, std::shared_ptr<AsyncMutex> installLock,
    std::shared_ptr<SRIContentUpdateInfo> updateInfo, QObject* parent)
    : InstallQueue(kTypeName, InstallState(), parent)
    , m_aliasService(std::move(aliasService))
    , m_downloadInstallService(std::move(downloadInstallService))
    , m_importInstallService(std::move(importInstallService))
    , m_universeService(std::move(universeService))
    , m_userPresetFileManager(std::move(userPresetFileManager))
    , m_installLock(std::move(installLock))
    , m_updateInfo(std::move(updateInfo))
{
    on<AddInstallCandidatesEvent>(&InstallBloc::onAdd);
    on<StartInstallationEvent>(&InstallBloc::onStart);
    on<SkipInstallationsEvent>(&InstallBloc::onSkip);
    on<RetryInstallationsEvent>(&InstallBloc::onRetry);
    on<FinishInstallationEvent>(&InstallBloc::onFinish);
    on<UserPresetInstallationEvent>(&InstallBloc::onUserPresets);
    on<SharedPresetInstallationEvent>(&InstallBloc::onSharedPreset);
}

InstallBloc::~InstallBloc()
{
    // Closed here, while the members still exist: the handlers use the services and the lock,
    // which are destroyed after this body.
    close();
}

QCoro::Task<void> InstallBloc::onAdd(const AddInstallCandidatesEvent& event, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    // The list is built from the event's candidates alone, so it takes the place of earlier tasks.
    // The second argument marks the run as confirmed when it is to start at once.
    emit(state().copyWith(installtasks::queuedTasks<InstallQueued, InstallTaskEntry>(event.candidates),
        event.startImmediately));
    if (event.startImmediately) {
        // This handler still holds the lock at this point, so onStart can get it only after this
        // one has ended, and then finds the new list.
        add(StartInstallationEvent());
    }
}

QCoro::Task<void> InstallBloc::onStart(const StartInstallationEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    // A snapshot of the candidates still queued. After a retry, packages that were already
    // completed are not in it and are not installed again.
    const DownloadedInstallCandidates queued = installtasks::queuedCandidates<InstallQueued>(state().tasks());
    info(QStringLiteral("_onStartInstallation Start installing"));
    writeProgress(m_updateInfo.get(), QStringLiteral("Start installing ..."));
    // Leaves before the worker is reset and before the map install is finalized, so an empty queue
    // changes no state.
    if (queued.isEmpty()) {
        info(QStringLiteral("_onStartInstallation Nothing found to install"));
        co_return;
    }
    if (!state().isConfirmed()) {
        info(QStringLiteral("_onStartInstallation Confirm installing"));
        emit(state().copyWith(std::nullopt, true));
    }
    info(QStringLiteral("_onStartInstallation Reset install worker"));
    m_downloadInstallService->reset();

    // The last package's end is published only after the map table has been rebuilt: readers
    // take a phase of completed or failed as the end of the run.
    InstallTask lastEnd;
    // A failure ends only its own package; the loop goes on with the next. With three packages the
    // ends of the first two are published at once, as 1 and 2 are less than 3, and the third is
    // held in lastEnd.
    for (qsizetype i = 0; i < queued.size(); ++i) {
        const std::shared_ptr<DownloadedInstallCandidate>& candidate = queued.at(i);
        InstallTask end;
        try {
            setTask(emit, candidate, InstallStarted {});
            info(QString(34, QLatin1Char('-')));
            info(QStringLiteral("Installing asset : ")
                + (candidate->aliasModel ? candidate->aliasModel->toString() : QStringLiteral("null")));
            auto installing = emit.guard(installCandidate(candidate));
            co_await std::move(installing);
            if (isSuccess(candidate->result)) {
                // installCandidate sets an alias only for InstallResult::installed, so this log
                // text has to do without one.
                info(candidate->alias ? QStringLiteral("Asset installed: ") + candidate->alias->toString()
                                      : QStringLiteral("_onStartInstallation no alias installed for ")
                            + (candidate->aliasModel ? candidate->aliasModel->toString()
                                                     : QStringLiteral("null")));
                end = InstallCompleted {};
            } else {
                end = InstallFailed { displayText(candidate->result) };
            }
        } catch (const BlocClosedException&) {
            // Must be caught ahead of the general handler, which would record the closing as a
            // failed package and carry on with the rest of the queue.
            throw;
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            SRExceptionHandler::instance().process(
                error, Util::currentStackText(), QStringLiteral("Asset not installed"));
            // Keeps the exception beside its text, unlike the failure above, which has only a
            // result code to show.
            end = InstallFailed { errorText(error), error };
        }
        if (i + 1 < queued.size()) {
            setTask(emit, candidate, std::move(end));
        } else {
            lastEnd = std::move(end);
        }
    }
    info(QStringLiteral("_onStartInstallation finalize all workers (srmaps)"));
    try {
        // Runs once after all packages, failed ones included. The lock is still held, so no other
        // queue event can change the list before the last end is published.
        auto finalizing = emit.guard(m_downloadInstallService->finalizeMapInstall());
        co_await std::move(finalizing);
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        // The run has ended all the same; the error goes on to the central handler.
        setTask(emit, queued.last(), std::move(lastEnd));
        throw;
    }
    setTask(emit, queued.last(), std::move(lastEnd));
}

// The outcome is written into the shared candidate: onStart reads `result` from it afterwards. The
// pointer is taken by value so that the coroutine keeps the candidate alive across its waits.
QCoro::Task<void> InstallBloc::installCandidate(std::shared_ptr<DownloadedInstallCandidate> candidate)
{
    // A candidate without a download link is still installed; an empty hash and the id 0 are then
    // stored for it.
    const QString hash = candidate->downloadLink ? candidate->downloadLink->hash() : QString();
    const qint64 id = candidate->downloadLink ? candidate->downloadLink->assetVariantId() : 0;
    if (!candidate->aliasModel) {
        throw SRException(QStringLiteral("Install candidate without alias model: ") + candidate->filePath);
    }
    // Held here: the holder may go while this waits.
    const std::shared_ptr<IAliasService> aliasService = m_aliasService;
    const std::shared_ptr<ContentInstallService> installService = m_downloadInstallService;
    const AliasModel aliasModel = *candidate->aliasModel;
    QList<AliasModel> models;
    models << aliasModel;
    // Model, hash and id are stored before the extraction, so they remain when the extraction
    // fails. The downloaded models are cleared in onFinish.
    co_await aliasService->saveDownloadedOwnedAliasModels(std::move(models));
    co_await aliasService->saveDownloadedAssetVariantFileHashAndId(hash, id);
    candidate->result = co_await installService->extractAndMovingWorker(candidate);
    if (candidate->result == InstallResult::installed) {
        const Alias alias = co_await aliasService->createAndAddAlias(aliasModel);
        // An alias left by an earlier pass must have the same production code as the new one,
        // which then replaces it.
        if (candidate->alias) {
            Contracts::assertThat(candidate->alias->aliasModel().aliasProductionCode()
                    == alias.aliasModel().aliasProductionCode(),
                QStringLiteral("A retried package installed another alias"));
        }
        candidate->alias = alias;
    }
}

void InstallBloc::setTask(
    Emit& emit, const std::shared_ptr<DownloadedInstallCandidate>& candidate, InstallTask task)
{
    // Builds on the state as it is now, not on a copy taken before a wait, so ends that were
    // published earlier stay in the list.
    emit(state().copyWith(installtasks::withTask(state().tasks(), candidate, task)));
}

QCoro::Task<void> InstallBloc::onSkip(const SkipInstallationsEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    // Works on a copy; the change becomes visible only with the emit below.
    QList<InstallTaskEntry> tasks = state().tasks();
    installtasks::dropFailed<InstallFailed>(tasks);
    emit(state().copyWith(std::move(tasks)));
}

QCoro::Task<void> InstallBloc::onRetry(const RetryInstallationsEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    QList<InstallTaskEntry> tasks = state().tasks();
    // The list is published in either case, but a start is queued only if something was requeued.
    // That start gets the lock once this handler has let it go.
    const bool requeued = installtasks::requeueFailed<InstallFailed, InstallQueued>(tasks);
    emit(state().copyWith(std::move(tasks)));
    if (requeued) {
        add(StartInstallationEvent());
    }
}

QCoro::Task<void> InstallBloc::onFinish(const FinishInstallationEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    // Only the codes count: a large library is not read whole for them.
    auto listing = emit.guard(m_aliasService->getAllAliasProductionCodes());
    QStringList codes = co_await std::move(listing);
    // The universes are created before the stored models are cleared. If this throws, both sets of
    // models and the task list stay, and finishing can be asked for again.
    auto universes = emit.guard(m_universeService->createAllUniverses(std::move(codes)));
    co_await std::move(universes);
    auto clearDownloaded = emit.guard(m_aliasService->clearDownloadedOwnedAliasModels());
    co_await std::move(clearDownloaded);
    auto clearImported = emit.guard(m_aliasService->clearImportedOwnedAliasModels());
    co_await std::move(clearImported);
    emit(state().copyWith(QList<InstallTaskEntry> {}, false));
}

QCoro::Task<void> InstallBloc::onUserPresets(const UserPresetInstallationEvent&, Emit& emit)
{
    const QString folder = m_userPresetFileManager->rootPath();
    // A missing folder means there are no user presets and is not an error.
    if (!QFileInfo(folder).isDir()) {
        co_return;
    }
    for (const QString& file : DirectoryExtension::getSubFiles(folder)) {
        // The comparison is case-sensitive: "a.srpreset" is taken, "a.SRPRESET" is passed over.
        if (!file.endsWith(kPresetExtension)) {
            continue;
        }
        try {
            auto installing = emit.guard(m_downloadInstallService->installUserPresetFromDocument(file));
            co_await std::move(installing);
        } catch (const BlocClosedException&) {
            throw;
        } catch (...) {
            // One unreadable preset is reported with its path and does not keep the others from
            // being installed.
            SRExceptionHandler::instance().process(std::current_exception(), Util::currentStackText(),
                QStringLiteral("Failed to install user preset from ") + file);
        }
    }
}

QCoro::Task<void> InstallBloc::onSharedPreset(const SharedPresetInstallationEvent& event, Emit& emit)
{
    try {
        auto importing = emit.guard(importSharedPreset(event.presetPath, event.presetName));
        const auto [presetId, universe] = co_await std::move(importing);
        LocalInstallStatus status
            = state().localInstall().copyWith(true, event.presetName, false, universe, presetId);
        // Counts failed imports as well as successful ones. Two failures in a row under the same
        // name would otherwise give equal status values; the count tells them apart.
        ++status.importCount;
        emit(state().copyWith(std::nullopt, std::nullopt, std::move(status)));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString stack = Util::currentStackText();
        SRExceptionHandler::instance().reportError(error, {}, stack);
        Logger()
            .at(kTypeName)
            .level(Level::error)
            .log(QStringLiteral("Preset-Import failed: ") + errorText(error) + QLatin1Char('\n') + stack);
        LocalInstallStatus status = state().localInstall().copyWith(false, event.presetName, true);
        ++status.importCount;
        // The error ends here as a status; it is not thrown on to the caller of the handler.
        emit(state().copyWith(std::nullopt, std::nullopt, std::move(status)));
    }
}

Json InstallBloc::sharedPresetDocument(Json document, const QString& presetId, const QString& presetName)
{
    // Throws when the document has no "preset" entry. Both callers pass the document by value and
    // use the returned one.
    Json& preset = document.at("preset");
    if (!preset.is_object()) {
        throw PlainException(QStringLiteral("The shared file's \"preset\" is no object"));
    }
    preset["defaultDisplayName"] = presetName.toStdString();
    preset["id"] = presetId.toStdString();
    // A preset without tags stays without the entry; it gets no empty list.
    if (const std::optional<QStringList> tags = tagsOf(preset)) {
        Json written = Json::array();
        for (const QString& tag : withoutFactoryCategory(*tags)) {
            written.push_back(tag.toStdString());
        }
        preset["tags"] = std::move(written);
    }
    return document;
}

// A trial of the import that writes nothing: the document gets the same changes as in
// importSharedPreset and goes through the user preset reader. Whatever is thrown on the way means
// false.
QCoro::Task<bool> InstallBloc::acceptsSharedPreset(Json document)
{
    try {
        // The id and the name are the import's own: whatever the file holds there is replaced.
        Json stored = sharedPresetDocument(std::move(document), createUuidV1Text(), QStringLiteral("-"));
        // The lookup answers "-" for every id, so the trial does not depend on what is installed.
        auto reading = ContentInstallService::readUserPresetDocument(std::move(stored),
            [](std::int64_t) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("-"); });
        co_await std::move(reading);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// Both texts are taken by value because the coroutine still needs them after its waits. The file
// passes through a working copy, is rewritten there, and only then reaches the user's preset
// folder and the installer.
QCoro::Task<std::pair<QString, QString>> InstallBloc::importSharedPreset(
    QString presetPath, QString presetName)
{
    // Held here: the holder may go while this waits.
    const std::shared_ptr<IUserPresetFileManager> userPresetFileManager = m_userPresetFileManager;
    const std::shared_ptr<ContentInstallService> importInstallService = m_importInstallService;
    const QString source = localPathOf(presetPath);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists()) {
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(SRException(QStringLiteral("Preset file not found: ") + source)));
    } else if (!sourceInfo.isFile()) {
        // A folder, a pipe or a device: nothing to read, and a pipe would block the read.
        throw FileSystemException(QStringLiteral("Not a regular file: ") + source);
    }
    // The source is read this once. The later steps use these bytes, so a change to the file
    // during the import has no effect.
    const QByteArray bytes = CappedFile::read(source, kMaxSharedPresetFileSize);

    // The working copy lives in the program's own cache folder and goes with this frame.
    const QString cache = co_await getApplicationCacheDirectory();
    if (!QDir().mkpath(cache)) {
        throw FileSystemException(QStringLiteral("Create failed: ") + cache);
    }
    // The XXXXXX part is replaced by a unique text, so two imports at the same time do not share a
    // working copy.
    QTemporaryFile workingCopy(QDir(cache).filePath(QStringLiteral("shared-XXXXXX.preset")));
    if (!workingCopy.open() || workingCopy.write(bytes) != bytes.size() || !workingCopy.flush()) {
        throw FileSystemException(QStringLiteral("Write failed: ") + workingCopy.fileName());
    }
    // Closing keeps the file and its name, and lets it be read and replaced by path below; it is
    // removed when the object is destroyed.
    workingCopy.close();

    // A fresh id for each import: the same file imported twice gives two presets with separate
    // files.
    const QString presetId = createUuidV1Text();
    const Json document
        = sharedPresetDocument(CappedFile::readJsonObject(workingCopy.fileName()), presetId, presetName);
    // Taken from the changed document, so the universe is found from the same tags that are
    // stored, with a factory category already turned into the user's.
    const std::optional<QStringList> tags = tagsOf(document.at("preset"));
    writeFile(workingCopy.fileName(), dumpJson(document));

    const QString fileName = presetId + kPresetExtension;
    const QString target = co_await userPresetFileManager->createFile(fileName);
    // The target gets its content only now, after the document has been parsed and rewritten
    // without an error.
    writeFile(target, CappedFile::read(workingCopy.fileName()));

    // Stays "Unknown" when the preset has no tags or when they name no universe.
    QString universe = kUnknownUniverse;
    if (tags) {
        const SRTagParserInput input(
            tags, SRAliasTagDiagnosticData(std::nullopt, -1, QStringLiteral("Local Preset installation")));
        const SRAliasTagItemList parsed = SRAliasTagHandler::instance().parseTags(input);
        universe = SRAliasTagGetter(parsed)
                       .getUniverseTagValue(kUnknownUniverse, false)
                       .value_or(kUnknownUniverse);
    }

    // Installs from the stored file and not from the working copy, which goes with this frame.
    co_await importInstallService->installUserPresetFromDocument(target);
    Logger().at(kTypeName).level(Level::info).log(QStringLiteral("Preset installed: ") + fileName);
    // The id comes first, then the universe. Both are QString, so a swapped order would compile
    // and onSharedPreset would mix them up.
    co_return std::make_pair(presetId, universe);
}

} // namespace sonorell
