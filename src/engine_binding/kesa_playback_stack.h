#pragma once

#include "engine_binding/kesa_channel_strip.h"
#include "engine_binding/kesa_parameters.h"
#include "engine_binding/kesa_playback_stack_callbacks.h"
#include "engine_binding/model/kesa_page_location.h"
#include "engine_binding/native/kesa_native_playback_stack.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPage;
class KesaPagePlayback;
class KesaPlayback;
class KesaProject;

// The program's face of one engine playback stack: loads and removes projects and pages, turns
// the engine's load reports into completed results, creates, destroys, selects and triggers
// playbacks and sets the stack volume. Failed engine calls raise KesaApiErrorException (the
// volume setter hands its code back); failures the engine reports later fail the pending
// operation with "Engine error (<operation>): <text>".
class KesaPlaybackStack : public std::enable_shared_from_this<KesaPlaybackStack> {
public:
    static constexpr const char* kTypeName = "KesaPlaybackStack";

    // Obtains the callback registry and registers the report callbacks; a failure raises.
    KesaPlaybackStack(QString symbol, KesaNativePlaybackStack nativeStack);

    KesaPlaybackStack(const KesaPlaybackStack&) = delete;
    KesaPlaybackStack& operator=(const KesaPlaybackStack&) = delete;

    const QString& symbol() const { return m_symbol; }
    KesaPlaybackStackCallbacks& callbacks() const { return *m_callbacks; }
    const KesaNativePlaybackStack& nativeStack() const { return m_nativeStack; }
    // Made on first use and kept; a refused handle raises and is asked for again next time.
    KesaChannelStrip& channelStrip();
    KesaParameters& parameters();

    // Completes with the project once the engine reported the file loaded.
    QCoro::Task<std::shared_ptr<KesaProject>> loadProject(QString path);
    // Completes with the pages in the order the engine reported them loaded, once every location
    // was; the first page the engine could not load fails it. An empty list completes at once.
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations);
    // True once the engine took the request; the removal reports update the pages afterwards.
    QCoro::Task<bool> removePages(QList<QUuid> uuids);
    // True once the engine confirmed the removal.
    QCoro::Task<bool> removeProjectById(QString id);
    // The pages of a loaded project, in the engine's order.
    QList<std::shared_ptr<KesaPage>> getLoadedPagesByProject(const QUuid& projectUuid);

    // The new playback's handle; 0 when the engine gave none.
    qint64 createPlayback(const QUuid& pageUuid);
    // True when the engine destroyed the playback; the caller then invalidates it.
    bool destroyPlayback(const KesaPlayback& playback);
    void selectPageInstant(const KesaPagePlayback& playback, std::uint32_t fadeTimeMs, const QList<double>& layerVolumes);
    void selectPageAdaptive(const KesaPagePlayback& playback, bool adaptive,
                            const std::optional<QList<double>>& layerVolumes);
    void unSelectPageInstant(const KesaPagePlayback& playback, std::uint32_t fadeTimeMs);
    void unSelectPageAdaptive(const KesaPagePlayback& playback);
    // Does nothing for an invalid playback.
    void triggerPlayback(const KesaPlayback& playback);
    KesaNativeApiCallResult setVolume(double volume, std::uint32_t fadeTimeMs = 0);

private:
    void trace(const QString& text) const;
    void error(const QString& text) const;
    // An operation still waiting when the stack's reports end (the stack was destroyed) fails
    // instead of waiting for ever.
    std::exception_ptr endedBeforeReport(const QString& operation) const;

    QString m_symbol;
    KesaNativePlaybackStack m_nativeStack;
    std::unique_ptr<KesaPlaybackStackCallbacks> m_callbacks;
    std::optional<KesaChannelStrip> m_channelStrip;
    std::optional<KesaParameters> m_parameters;
};

} // namespace sonorell
