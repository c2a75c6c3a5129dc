/*
 * Takes the audio engine through one fixed start-up sequence and a matching teardown. Loading goes
 * from the binding library through the log and the platform to the audio device and last the
 * engine, because each stage uses what the one before has set up. The format members carry data
 * between the stages: they start as the requested values, are overwritten with what the device
 * reports, and are then handed to the engine. Unloading undoes the engine and the device only;
 * platform and tracer stay up, so a later load has to cope with finding them already running.
 */
#include "common/services/kesa_integration/kesa_integration_service.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/base/logger_writer.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_host_integration.h"
#include "engine_binding/kesa_platform.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

Level programLevel(DILoggerLevel level)
{
    // There is no default label, so compilers can warn when an enumerator is added; debug, like a
    // value outside the list, ends at the return below.
    switch (level) {
    case DILoggerLevel::error:
        return Level::error;
    case DILoggerLevel::warning:
        return Level::warning;
    case DILoggerLevel::info:
        return Level::info;
    case DILoggerLevel::trace:
        return Level::trace;
    case DILoggerLevel::debug:
        break;
    }
    return Level::debug;
}

// The binding's own lines become engine lines of the program's log, named after their source.
void writeBindingLine(const DILoggerSource& source, DILoggerLevel level, const QString& text)
{
    Logger().at(source.typeName()).level(programLevel(level)).write(text);
}

} // namespace

KesaIntegrationService::KesaIntegrationService(std::shared_ptr<IAssetFileManager> assetFileManager)
    : m_assetFileManager(std::move(assetFileManager))
{
}

QCoro::Task<void> KesaIntegrationService::load()
{
    Logger().logFunctionEntered(Level::debug);
    if (m_loaded) {
        throw PlainException(QStringLiteral("Cannot load integration - it is already loaded."));
    }
    // Set again on each load, since unload zeroes them and startAudioDevice replaces two of them.
    m_channels = kRequestedChannels;
    m_sampleRate = kRequestedSampleRate;
    m_blockSize = kRequestedBlockSize;

    co_await KesaHostIntegration::loadPlatformIntegration();

    // The log is connected before the platform starts, so lines the binding writes during startup
    // already arrive in it.
    KesaHostIntegration::initLogger(&writeBindingLine);
    m_platform = &KesaPlatform::instance();
    // The tracer lives for the rest of the process and already writes to the program's log
    // after an earlier load; initialising it again would fail a load that follows an unload.
    if (m_platform->tracer() == nullptr) {
        m_platform->init(std::make_shared<LoggerWriter>());
    }
    startPlatform();

    co_await KesaHostIntegration::initPlatformIntegration();

    Contracts::assertThat(m_platform != nullptr, QStringLiteral("KesaPlatform is not set"));
    m_platform->tracer()->setTraceOutputCallback();
    // Must run before createEngine, which reads the sample rate and block size corrected here.
    startAudioDevice();
    m_platform->filesystemHandler().setResourcesDirectory(m_assetFileManager->resourcesDirectoryPath());
    createEngine();

    // Reached only when no step has thrown; after a failure m_loaded is still false, so load can
    // be called again while unload refuses.
    m_platform = nullptr;
    m_loaded = true;
    Logger().logFunctionLeaving(Level::debug);
}

void KesaIntegrationService::startPlatform()
{
    Contracts::require(m_platform != nullptr, QStringLiteral("KesaPlatform is not set"));
    try {
        m_platform->startup();
    } catch (...) {
        // The platform layer is never shut down, so a platform started before is fine.
        const QString text = errorText(std::current_exception());
        // The case is recognised by the message text alone, so it depends on the binding's exact
        // wording. Any other error is rethrown unchanged and ends the load.
        if (!text.contains(QStringLiteral("KesaNativeApiCallResult.platformAlreadyInitialized"))) {
            throw;
        }
        Logger().warning(LogModule::kesa, QStringLiteral("ignore: ") + text);
    }
}

void KesaIntegrationService::startAudioDevice()
{
    // The device may not grant the request. If 48000 Hz and 1024 frames are asked for and it
    // reports 44100 and 512, two warnings are logged and both members take the reported values.
    // The channel count is not reported back and stays as requested.
    const KesaPlatformAudioDevice& device = m_platform->audioDevice();
    device.init(m_channels, m_sampleRate, m_blockSize);
    device.start();
    const KesaSampleRateAndBlockSize actual = device.getSampleRateAndBlockSize();
    if (actual.sampleRate != m_sampleRate) {
        Logger().warning(LogModule::kesa, QStringLiteral("actualSampleRate is different: %1 / %2")
                                              .arg(actual.sampleRate)
                                              .arg(m_sampleRate));
    }
    if (actual.blockSize != m_blockSize) {
        Logger().warning(LogModule::kesa, QStringLiteral("actualBlockSize is different: %1 / %2")
                                              .arg(actual.blockSize)
                                              .arg(m_blockSize));
    }
    // The engine must render at the device's real format.
    m_sampleRate = actual.sampleRate;
    m_blockSize = actual.blockSize;
}

void KesaIntegrationService::createEngine()
{
    // The service keeps no pointer to the engine; unload finds it again through
    // KesaEngine::instance().
    const std::shared_ptr<KesaEngine> engine = KesaEngine::create(m_channels, m_sampleRate, m_blockSize);
    engine->startup();
    engine->setLogLevel();
    for (const StackDefinition& stack : kStacks) {
        engine->playbackStackFactory().create(QString::fromLatin1(stack.symbol), stack.stackFlag);
    }
}

void KesaIntegrationService::unload()
{
    Logger().logFunctionEntered(Level::debug);
    if (!m_loaded) {
        throw PlainException(QStringLiteral("Cannot unload integration - it is already unloaded."));
    }
    const std::shared_ptr<KesaEngine> engine = KesaEngine::instance();
    const KesaPlatformAudioDevice& device = KesaPlatform::instance().audioDevice();
    try {
        // Stopped before the stacks and the engine go, so the device is not running while they are
        // taken apart. A failing stop is only logged, because the rest of the teardown still has
        // to happen.
        device.stop();
    } catch (...) {
        Logger().warning(LogModule::kesa, QStringLiteral("Audio device stop in unload (may already be stopped): ") +
                                              errorText(std::current_exception()));
    }
    for (const StackDefinition& stack : kStacks) {
        engine->playbackStackFactory().destroy(QString::fromLatin1(stack.symbol));
    }
    engine->shutdown();
    // The local pointer still holds the engine here, so the object outlives the deInit call below.
    KesaEngine::clearInstance(engine);
    device.deInit();

    m_channels = 0;
    m_sampleRate = 0;
    m_blockSize = 0;
    m_loaded = false;
    Logger().logFunctionLeaving(Level::debug);
}

} // namespace sonorell
