// One install run of a large content update: 200 downloaded packages of 2 to 8 MiB (locations,
// sounds, music and globals in turn) through the install queue onto an installed library of 2,000
// aliases (and of 200 and 20,000, to show that a package costs the same whatever the library),
// with the back-end catalogue of both on the loopback back end. A timer that measures its own
// lateness tells how long the event loop was held at most while the queue ran.
// SONORELL_BENCH_KEEP_PACKAGES=<folder> writes the packages there and keeps them, for comparing
// with the plain cost of their bytes (unzip and sha256sum).
#include "installed_library.h"
#include "smoke.h"

#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/install/install_bloc.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"
#include "common/services/content_install_service/content_install_service_factory.h"
#include "common/services/universe/universe_service.h"
#include "support/log_capture.h"
#include "support/ready_package.h"
#include "support/test_exception_handler.h"
#include "utils/async_mutex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <benchmark/benchmark.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A smoke run installs one package of each kind.
const int kPackages = bench::sized(200, 4);
constexpr qint64 kMiB = 1024 * 1024;
// Far from the library's ids (its variants are 50000 and up).
constexpr qint64 kFirstPackageAlias = 10000;

using Kind = ReadyPackage::Kind;

// The catalogue kind of the library's alias i (the library turns through these kinds in order).
const char* libraryKind(int i)
{
    static const char* kinds[] = { "Location", "Sound", "Music", "Global" };
    return kinds[i % 4];
}

struct PackageKind {
    Kind kind;
    const char* catalogueKind;
    const char* bodyKey;
};

PackageKind packageKind(int i)
{
    static const PackageKind kinds[]
        = { { Kind::location, "Location", "local" }, { Kind::sound, "Sound", "sound" },
              { Kind::music, "Music", "music" }, { Kind::global, "Global", "global" } };
    return kinds[i % 4];
}

// Spread evenly from 2 to 8 MiB.
qint64 packageSize(int i)
{
    return 2 * kMiB + 6 * kMiB * i / (kPackages - 1);
}

QString packageCode(int i)
{
    return QStringLiteral("PK%1-A1").arg(20000 + i);
}

// The test's back end and client assembly, used outside a test.
class LoopbackRun : public CatalogueTest {
public:
    void TestBody() override { }
};

// One downloaded package: its alias in the catalogue and its zip, named by its hash.
struct Download {
    CatalogueAlias alias;
    QString zipPath;
};

Download writePackage(int i, const QDir& folder)
{
    const PackageKind kind = packageKind(i);
    ReadyPackage ready = ReadyPackage::of(kind.kind);
    // An asset of its own: its own folder, record and production code.
    const QString assetId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ready.srasset[kind.bodyKey]["id"] = assetId.toStdString();
    ready.srasset["meta"]["productionCode"]
        = QStringLiteral("AV%1").arg(kFirstPackageAlias + i + 100).toStdString();
    FixturePackage package = ready.build();
    package.incompressible(ready.assetName + QStringLiteral(".kesabank"), packageSize(i));
    const CatalogueAlias alias { kFirstPackageAlias + i,
        { QStringLiteral("aliasProductionCode=") + packageCode(i), QStringLiteral("universe=Sea") },
        kind.catalogueKind };
    return { alias, package.writeZip(folder.filePath(alias.variantHash() + QStringLiteral(".zip"))) };
}

DownloadedInstallCandidates candidatesOf(const QList<Download>& downloads)
{
    DownloadedInstallCandidates candidates;
    for (const Download& download : downloads) {
        const CatalogueAlias& alias = download.alias;
        candidates << std::make_shared<DownloadedInstallCandidate>(AliasModel::fromJson(alias.json()),
            AssetVariantDownloadLink(alias.variant(), QStringLiteral("AV%1").arg(alias.variant()),
                QStringLiteral("https://content.production.test/") + alias.variantHash(),
                alias.variantHash()),
            download.zipPath);
    }
    return candidates;
}

// Sleeps while nothing is due, as the program's event loop does, so that the CPU time is the
// loop's work (the form with a time limit never waits: it would count spinning instead).
void runUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// A timer due every few milliseconds that notes how late each of its calls comes: the longest
// lateness is the longest time the event loop was held by something else.
class LatenessProbe {
public:
    static constexpr int kIntervalMs = 4;

    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpuMs = threadCpuMs();
            const double queuedMs = runQueueWaitMs();
            if (m_last >= 0) {
                const double lateMs = static_cast<double>(now - m_last) / 1e6 - kIntervalMs;
                m_maxLateMs = std::max(m_maxLateMs, lateMs);
                // What is left of the lateness once the time spent waiting for a core is taken
                // away: the loop's own work and what it waited for (the disk, a lock).
                m_maxHeldMs = std::max(m_maxHeldMs, lateMs - (queuedMs - m_lastQueuedMs));
                if (m_trace && lateMs > 16) {
                    std::fprintf(stderr,
                        "late %.1f ms: work %.1f ms, waiting for a core %.1f ms, ended %.3f\n", lateMs,
                        cpuMs - m_lastCpuMs, queuedMs - m_lastQueuedMs, monotonicSeconds());
                }
                if (lateMs > 16) {
                    ++m_over16Ms;
                }
                // On a loaded machine a late call may only have waited for a core; the loop's
                // own work between two calls is its CPU time.
                m_maxWorkMs = std::max(m_maxWorkMs, cpuMs - m_lastCpuMs);
            }
            m_last = now;
            m_lastCpuMs = cpuMs;
            m_lastQueuedMs = queuedMs;
        });
    }
    // Measured from here on: work that starts at once counts as well.
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_lastCpuMs = threadCpuMs();
        m_lastQueuedMs = runQueueWaitMs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double maxLateMs() const { return m_maxLateMs; }
    double maxWorkMs() const { return m_maxWorkMs; }
    double maxHeldMs() const { return m_maxHeldMs; }
    int over16Ms() const { return m_over16Ms; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    static double threadCpuMs()
    {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
    }

    // How long this thread has waited for a core in all (the scheduler's statistics); 0 where the
    // kernel does not keep them.
    static double runQueueWaitMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            return 0;
        }
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() >= 2 ? fields[1].toDouble() / 1e6 : 0;
    }

    static double monotonicSeconds()
    {
        timespec time {};
        clock_gettime(CLOCK_MONOTONIC, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
    }

    // SONORELL_BENCH_TRACE_LOOP=1 prints every late call, with the monotonic time a profile keeps.
    const bool m_trace = qEnvironmentVariableIsSet("SONORELL_BENCH_TRACE_LOOP");
    double m_lastCpuMs = 0;
    double m_lastQueuedMs = 0;
    double m_maxWorkMs = 0;
    double m_maxHeldMs = 0;
    double m_maxLateMs = 0;
    int m_over16Ms = 0;
};

double processCpuSeconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

void BM_InstallRun200Packages(benchmark::State& state)
{
    const int libraryAliases = static_cast<int>(state.range(0));
    InitialisedLogCapture log;
    TestExceptionHandler handler;
    LoopbackRun run;
    bench::InstalledLibrary library(libraryAliases);
    AliasServiceParts& parts = library.parts;

    // The catalogue knows the library and the update.
    Catalogue catalogue;
    for (int i = 0; i < libraryAliases; ++i) {
        CatalogueAlias alias { 1 + i,
            { QStringLiteral("aliasProductionCode=") + bench::InstalledLibrary::code(i),
                QStringLiteral("universe=Orrin") },
            libraryKind(i) };
        alias.variantId = 50000 + i;
        catalogue.add(alias);
    }
    QTemporaryDir temporaryZips;
    const QString kept = qEnvironmentVariable("SONORELL_BENCH_KEEP_PACKAGES");
    if (!kept.isEmpty()) {
        QDir().mkpath(kept);
    }
    const QDir zips(kept.isEmpty() ? temporaryZips.path() : kept);
    QList<Download> downloads;
    qint64 bytes = 0;
    for (int i = 0; i < kPackages; ++i) {
        downloads << writePackage(i, zips);
        catalogue.add(downloads.last().alias);
        bytes += QFileInfo(downloads.last().zipPath).size();
    }
    run.serve(catalogue);
    waitForTask(run.metadata->updateData());
    ServiceLocator::instance().registerSingleton<IOrrinAssetMetadataService>(run.metadata);

    const auto checkData = std::make_shared<SRHealthCheckDataProvider>(
        parts.repository, parts.service, parts.factory, library.musicMaps);
    const SRHealthCheckFactory checks(checkData, run.metadata);
    const SRDoctorFactory doctor(checkData);
    SRAssetIntegrityService::create();

    AppScope scope;
    parts.provideInstallCollaborators(scope,
        std::make_shared<LocalInstallFileManager>(parts.outsidePath() + QStringLiteral("/install")),
        library.mapRows);
    const ContentInstallServiceFactory factory;
    InstallBloc queue(parts.service, factory.createDownloadContentInstallService(scope),
        factory.createImportContentInstallService(scope),
        std::make_shared<UniverseService>(
            parts.presets, parts.universes, std::make_shared<UniverseRepository>(parts.universes)),
        std::make_shared<UserPresetFileManager>(parts.outsidePath() + QStringLiteral("/presets")),
        std::make_shared<AsyncMutex>(), nullptr);

    QStringList codes;
    for (int i = 0; i < kPackages; ++i) {
        codes << packageCode(i);
    }
    QElapsedTimer finishing;
    qint64 finishMs = 0;
    LatenessProbe probe;
    // The finish on its own: it reads the whole library.
    LatenessProbe finishProbe;
    double processCpu = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        probe.start();
        queue.add(AddInstallCandidatesEvent(candidatesOf(downloads), true));
        runUntil([&queue] {
            const InstallPhase phase = queue.state().phase();
            return phase == InstallPhase::completed || phase == InstallPhase::failed;
        });
        probe.stop();
        processCpu += processCpuSeconds() - cpuBefore;
        state.PauseTiming();
        if (queue.state().phase() != InstallPhase::completed) {
            state.SkipWithError(
                ("not every package installed: " + queue.state().toString()).toStdString().c_str());
            break;
        }
        // The orchestration's finish, then the update taken away again for the next run.
        finishing.start();
        finishProbe.start();
        queue.add(FinishInstallationEvent());
        runUntil([&queue] { return queue.state().phase() == InstallPhase::idle; });
        finishProbe.stop();
        finishMs += finishing.elapsed();
        waitForTask(parts.service->bulkDeleteAliases(codes));
        state.ResumeTiming();
    }
    state.counters["packages/s"]
        = benchmark::Counter(kPackages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"]
        = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["finish_ms"]
        = benchmark::Counter(static_cast<double>(finishMs), benchmark::Counter::kAvgIterations);
    // CPU time of every thread (the unpacking and copying off the event loop too) per package.
    state.counters["process_cpu_ms/package"]
        = benchmark::Counter(processCpu * 1000 / kPackages, benchmark::Counter::kAvgIterations);
    state.counters["max_loop_block_ms"] = probe.maxLateMs();
    state.counters["max_loop_work_ms"] = probe.maxWorkMs();
    state.counters["max_loop_held_ms"] = probe.maxHeldMs();
    state.counters["loop_blocks_over_16ms"] = probe.over16Ms();
    state.counters["finish_max_loop_block_ms"] = finishProbe.maxLateMs();
    state.counters["finish_max_loop_work_ms"] = finishProbe.maxWorkMs();
    state.counters["finish_max_loop_held_ms"] = finishProbe.maxHeldMs();
}

// The library sizes; a smoke run takes the smallest, at a tenth.
void librarySizes(benchmark::internal::Benchmark* benchmark)
{
    if (bench::smokeRun()) {
        benchmark->Arg(20);
        return;
    }
    for (const int aliases : { 2000, 200, 20000 }) {
        benchmark->Arg(aliases);
    }
}
BENCHMARK(BM_InstallRun200Packages)
    ->Apply(librarySizes)
    ->ArgName("libraryAliases")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
