#include "app/detach_shutdown.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "engine_binding/kesa_platform_audio_device.h"
#include "utils/logger/logger.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace sonorell {

void runDetachShutdown(AudioServiceBloc* audioService, std::chrono::milliseconds limit)
{
    Logger().info(LogModule::general, QStringLiteral("Exiting Sonorell..."));
    try {
        KesaPlatformAudioDevice::instance().stop();
    } catch (...) {
        Logger().warning(LogModule::kesa,
            QStringLiteral("Audio device stop on detached failed: ") + errorText(std::current_exception()));
    }
    if (audioService == nullptr || audioService->isClosed()) {
        return;
    }
    QPointer<AudioServiceBloc> guard(audioService);
    QEventLoop loop;
    // Any state after the shutdown event ends the wait: the uninitialised one, or the error state
    // of a session that could not stop.
    const auto subscription = audioService->listen([&loop](const AudioServiceStates&) { loop.quit(); });
    QObject::connect(audioService, &BlocBase::closed, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    audioService->add(AudioServiceShutdown());
    loop.exec();
}

} // namespace sonorell
