/*
 * Runs an install queue inside a test: it prepares downloads for it, turns the Qt event loop until
 * work is done, and renders the outcome as strings that are easy to compare. The constructor
 * already builds the queue and subscribes to it, so the states it publishes collect in one list
 * from the start. A test usually makes a candidate, gives it to the queue, waits, and then
 * compares tasks, phases or installed alias codes. Waiting is limited to 20 seconds and reports
 * failure by its return value.
 */
#pragma once

#include "../services/content_install_service/content_install_service_fixture.h"
#include "common/blocs/update_orchestration_fixture.h"

#include "common/blocs/install/install_bloc.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/universe/universe_service.h"
#include "utils/async_mutex.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace sonorell::tests {

// The install queue over both real configurations of the install service, the alias service on an
// encrypted database file with its content folder, a user preset folder, and the packages' zips
// as downloads of catalogue aliases.
class InstallBlocTest : public ContentInstallServiceTest {
public:
    InstallBlocTest()
        : downloadService(factory.createDownloadContentInstallService(scope))
        , importService(factory.createImportContentInstallService(scope))
    {
        // The members the queue needs have their initialisers run before this body, so bloc() can
        // build it here.
        subscription = bloc().listen([this](const InstallState& state) { states << state; });
    }
    ~InstallBlocTest() override
    {
        // The listener writes to states through this, so it is cancelled before the queue goes
        // away.
        subscription.cancel();
        m_bloc.reset();
    }

    // Builds the queue on the first call and returns the same one afterwards, until
    // useDownloadService() discards it.
    InstallBloc& bloc()
    {
        if (!m_bloc) {
            m_bloc = std::make_unique<InstallBloc>(
                parts.service, downloadService, importService, universes, userPresets, lock, nullptr);
        }
        return *m_bloc;
    }
    // Replaces the download configuration, before the queue is first used.
    void useDownloadService(std::shared_ptr<ContentInstallService> service)
    {
        // The service is handed over when the queue is built, so changing the member alone is not
        // enough. The old queue is dropped, a new one is built and the subscription is taken
        // again. States already collected stay in the list.
        subscription.cancel();
        m_bloc.reset();
        downloadService = std::move(service);
        subscription = bloc().listen([this](const InstallState& state) { states << state; });
    }

    // A download of the kind's ready package as catalogue alias `id` (variant id + 100): its alias
    // in the catalogue, its zip named by its hash.
    std::shared_ptr<DownloadedInstallCandidate> download(
        qint64 id, ReadyPackage::Kind kind, const char* catalogueKind, bool damaged = false)
    {
        const ReadyPackage ready = ReadyPackage::of(kind);
        return downloadOf(catalogueAlias(id, ready, catalogueKind), ready.build(), damaged);
    }
    std::shared_ptr<DownloadedInstallCandidate> downloadOf(
        const CatalogueAlias& alias, const FixturePackage& package, bool damaged = false)
    {
        // The alias is added and the whole catalogue published again before the candidate is
        // returned, so aliases from earlier calls remain in it.
        catalogue.add(alias);
        publish(catalogue);
        const QString path = zip(package, alias.variantHash());
        // The damage is done after the zip is written and named, so the candidate still carries
        // the name and hash of the intact package.
        if (damaged) {
            ZipDamage::spoilCentralDirectory(path);
        }
        return std::make_shared<DownloadedInstallCandidate>(modelOf(alias),
            AssetVariantDownloadLink(alias.variant(), QStringLiteral("AV%1").arg(alias.variant()),
                QStringLiteral("https://content.invalid/p%1").arg(alias.id), alias.variantHash()),
            path);
    }

    // The condition is evaluated again after settling, so one that held only for a moment gives
    // false. Pass false for thenSettle to stop at the moment it first holds.
    bool runUntil(const std::function<bool()>& done, bool thenSettle = true)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (thenSettle) {
            settle();
        }
        return done();
    }
    // One turn is not enough, because handling an event can queue another. Fifty turns let such
    // chains run out.
    static void settle()
    {
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Runs until no handler holds the lock and the queue has settled.
    bool idle()
    {
        QElapsedTimer clock;
        clock.start();
        // The lock must be found free three times in a row, with a settling round before each
        // look. Finding it held sets the count back to zero, so a short gap between two handlers
        // is not taken for the end.
        int freeTurns = 0;
        while (freeTurns < 3 && clock.elapsed() < 20'000) {
            settle();
            freeTurns = lock->isLocked() ? 0 : freeTurns + 1;
            if (freeTurns == 0) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        }
        return freeTurns == 3;
    }

    // The tasks as "<alias production code>:<task>".
    static QStringList tasksOf(const InstallState& state)
    {
        QStringList result;
        for (const InstallTaskEntry& entry : state.tasks()) {
            result << entry.candidate->aliasModel->aliasProductionCode() + QLatin1Char(':')
                    + toString(entry.task);
        }
        return result;
    }
    QStringList tasks() { return tasksOf(bloc().state()); }
    QStringList aliasCodes()
    {
        QStringList codes;
        for (const Alias& alias : waitForTask(parts.service->getAllAliases())) {
            codes << alias.aliasModel().aliasProductionCode();
        }
        // Sorted, so that comparisons do not depend on the order in which the service returns the
        // aliases.
        codes.sort();
        return codes;
    }
    // The phases the published states went through, repeats folded.
    QStringList phaseNames() const { return phaseNamesOf(states); }
    static QStringList phaseNamesOf(const QList<InstallState>& states)
    {
        QStringList names;
        for (const InstallState& state : states) {
            const QString name = toString(state.phase()).mid(QStringLiteral("InstallPhase.").size());
            // Only neighbouring repeats are folded: A, A, B, A becomes A, B, A, so a return to an
            // earlier phase stays visible.
            if (names.isEmpty() || names.last() != name) {
                names << name;
            }
        }
        return names;
    }

    Catalogue catalogue;
    std::shared_ptr<ContentInstallService> downloadService;
    std::shared_ptr<ContentInstallService> importService;
    // Works on the same presets and universes as the alias service.
    std::shared_ptr<RecordingUniverseService> universes = std::make_shared<RecordingUniverseService>(
        parts.presets, parts.universes, std::make_shared<UniverseRepository>(parts.universes));
    std::shared_ptr<UserPresetFileManager> userPresets
        = std::make_shared<UserPresetFileManager>(parts.outsidePath() + QStringLiteral("/presets"));
    // Shared with the queue, which lets idle() see whether a handler is at work.
    std::shared_ptr<AsyncMutex> lock = std::make_shared<AsyncMutex>();
    QList<InstallState> states;
    BlocBase::Subscription subscription;

private:
    std::unique_ptr<InstallBloc> m_bloc;
};

} // namespace sonorell::tests
