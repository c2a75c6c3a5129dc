#pragma once

// The program as it stands after its start-up, for tests that drive screens and state holders
// over the real wiring. An AppHarness holds:
//   - a temp profile: home, data and cache folders, preferences, the protected settings naming
//     the loopback back end (`backend()`) and its identity server for both environments, the
//     content host (`contentHost()`), the secure store in memory (`secureStore()`, behind
//     `storage()`), and the network reported as up (`network()`);
//   - registered in the service locator at the start, as the program registers its own, the
//     connectivity test and a process exit that only records (`exits()`);
//   - the start-up components that apply, as the program runs them: the data folders and file
//     managers, the device facts, the service locator's singletons (environments, user factory,
//     database key), the engine stand-in through the real binding, the database start-up on an
//     encrypted file;
//   - the root scope (`scope()`) on virtual time (`timers()`, `advance`), built by the root
//     providers, with its eager objects made; `created()` lists every object the scope made, in
//     order;
//   - `childScope()` for a test's UI objects, and `stop()` for a clean stop.
//
// `start()` does all of it; `startUp()` and `buildRoot()` split it for tests that change the
// profile before the root scope is built.

#include "common/models/environment/environment_key.h"
#include "core/global_data/global_data.h"
#include "app/root_providers.h"
#include "support/hosted_catalogue.h"
#include "support/loopback_backend.h"
#include "support/loopback_server.h"
#include "support/memory_secure_store.h"
#include "support/ready_package.h"
#include "support/recording_exit.h"
#include "support/recording_url_opener.h"
#include "support/switchable_connectivity.h"
#include "support/temp_db.h"
#include "support/temp_profile.h"
#include "support/test_protected_settings.h"
#include "support/virtual_timers.h"
#include "utils/instance_cache/app_scope.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sonorell {
class Preferences;
}

namespace sonorell::tests {

class AppHarness {
public:
    struct Options {
        // The back end chosen in the preferences before the start.
        EnvironmentKey environment = EnvironmentKey::production;
        // Whether the start-up brings the engine up; without, the integration service is
        // registered but never loaded, so no engine exists.
        bool withEngine = true;
        // A folder that holds the profile and keeps it after the harness; a temporary one when
        // unset.
        std::optional<QString> profileFolder {};
        // The database key the start-up hands the database; the test key when unset.
        std::optional<QByteArray> dbKey {};
        // Whether the settings name the banner host; without, no banner page is fetched and no
        // web view starts.
        bool withBannerHost = true;
        // The secure store the start finds, as the system keeps it from one start to the next; a
        // new empty one when unset.
        std::shared_ptr<MemorySecureStore> secureStore {};
        // The protected settings the start finds, when the program is to run against another
        // back end than the harness's own (a LocalBackend's settings).
        std::optional<nlohmann::json> protectedSettings {};
        // The process exit the program reaches (Util::killApp, Util::exitProcess), for a fixture
        // that records across several harnesses; the harness's own recorder when unset.
        std::shared_ptr<RecordingExit> exits {};
        // Developer mode (the global data's flag) at every start; when unset, the one the harness
        // found when it was made, such as a log capture's in developer mode.
        std::optional<bool> developerMode {};
    };

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // startUp() then buildRoot().
    void start();
    // The start-up components, up to the open database.
    void startUp();
    // The root scope over what the start-up left.
    void buildRoot();
    // The scope the program puts above its root scope: the harness's virtual time and flag store,
    // recording what the root scope makes. For an application object that builds its own root
    // scope; `attachRoot` then lets the harness's lookups and helpers use that root.
    std::shared_ptr<const AppScope> programScope();
    void attachRoot(std::weak_ptr<const AppScope> root) { m_attached = std::move(root); }
    // Disposes the root scope, unloads the engine and puts back everything process-wide.
    void stop();

    bool isStarted() const { return m_startedUp; }

    // Null before buildRoot() and after stop().
    std::shared_ptr<const AppScope> scope() const;
    RootProviders& root() { return *m_root; }
    // A scope below the root scope for a test's own objects (navigator, prompts, pages).
    std::shared_ptr<AppScope> childScope() const;
    // Looks up from the root scope; raises naming the type when nothing offers it.
    template <typename T> std::shared_ptr<T> get() const { return scope()->get<T>(); }
    template <typename T> bool isMade() const { return scope()->isMade<T>(); }
    // The type names of the objects the root scope made, in the order they were made.
    const QStringList& created() const { return m_created; }

    // Moves virtual time and the engine's clock on together, delivering what falls due.
    void advance(std::chrono::milliseconds elapsed);
    // Lets pending events, engine reports and holder publications run, without moving time.
    void settle();
    // Runs the event loop (with the engine's reports) until `done` or about `timeout` real time.
    bool runUntil(
        const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

    LoopbackBackend& backend() { return m_backend; }
    LoopbackServer& contentHost() { return m_contentHost; }
    // The banner pages' host, which the settings name as "BannerHost".
    LoopbackServer& bannerHost() { return m_bannerHost; }
    const std::shared_ptr<VirtualTimers>& timers() const { return m_timers; }
    MemorySecureStore& secureStore() { return *m_secureStore; }
    PersistentStorage& storage() { return m_storage; }
    Preferences& preferences();
    QString profilePath() const { return m_home.path(); }
    const Options& options() const { return m_options; }
    // The connectivity the program's connectivity test asks; online until a test says otherwise.
    SwitchableConnectivity& network() { return *m_network; }
    // The exit codes the program asked for.
    RecordingExit& exits() { return *m_exits; }
    // The links and the log the program asked the desktop to open; nothing reaches a browser.
    RecordingUrlOpener& urlOpener() { return *m_urlOpener; }

    // Content put in as the back end delivers it (HostedCatalogue). `runContentUpdate` then
    // installs it through the real queue.
    using HostedPackage = tests::HostedPackage;
    void hostPackages(const QList<HostedPackage>& packages);
    // A back end whose catalogue is empty: an update run finds nothing and ends without errors.
    void serveEmptyCatalogue();
    // The user state's start on a fresh profile: the anonymous user, signed in. True once it is.
    bool signInAnonymously();
    // One content update as the update pages drive it: the orchestration plans against the back
    // end, the download is confirmed with every queued candidate, the packages are installed and
    // the summary is finished. True once the run completed.
    bool runContentUpdate();

    // The stand-in's report records not yet released, now and as the last stop() left them after
    // unloading the engine.
    int unreleasedEngineRecords() const;
    std::optional<int> unreleasedAtStop() const { return m_unreleasedAtStop; }

private:
    void resetProcessState();
    void registerServices();

    Options m_options;
    TempProfile m_home { m_options.profileFolder };
    LoopbackBackend m_backend;
    LoopbackServer m_contentHost;
    LoopbackServer m_bannerHost;
    std::unique_ptr<TestProtectedSettings> m_settings;
    std::shared_ptr<SwitchableConnectivity> m_network = std::make_shared<SwitchableConnectivity>();
    std::shared_ptr<RecordingExit> m_exits
        = m_options.exits ? m_options.exits : std::make_shared<RecordingExit>();
    std::shared_ptr<RecordingUrlOpener> m_urlOpener = std::make_shared<RecordingUrlOpener>();
    bool m_developerMode = m_options.developerMode.value_or(GlobalData::instance().general.devMenuEnabled());
    std::shared_ptr<VirtualTimers> m_timers
        = std::make_shared<VirtualTimers>(std::chrono::milliseconds(1'714'557'600'000));
    std::shared_ptr<MemorySecureStore> m_secureStore
        = m_options.secureStore ? m_options.secureStore : std::make_shared<MemorySecureStore>();
    PersistentStorage m_storage { m_secureStore };
    std::shared_ptr<AppScope> m_outer;
    std::unique_ptr<RootProviders> m_root;
    std::weak_ptr<const AppScope> m_attached;
    QStringList m_created;
    std::optional<int> m_unreleasedAtStop;
    HostedCatalogue m_catalogue { m_backend, m_contentHost };
    bool m_startedUp = false;
    bool m_stopped = false;
};

} // namespace sonorell::tests
