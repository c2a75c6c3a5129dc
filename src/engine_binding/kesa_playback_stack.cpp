/*
 * Sends requests to one native playback stack and turns the answers into C++ results or
 * exceptions. Selection and playback calls check the returned code at once. The operations that
 * wait are coroutines: they subscribe to a report stream of m_callbacks, make the native call,
 * then await a shared KesaPendingResult that the report handler completes or fails. The
 * subscription has to exist before the call, or a quick report could be missed, and a refused call
 * has to settle the pending result. These operations use shared_from_this, so a shared_ptr must
 * already own the stack.
 */
#include "engine_binding/kesa_playback_stack.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/text_forms.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/kesa_pending_result.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/model/kesa_project.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "engine_binding/playback/kesa_page_playback.h"

#include <QHash>

namespace sonorell {

namespace {

QString uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces); }

// A report without a text still gives a full message: a failed load with no error reads "Engine
// error (loadProject): Error".
std::exception_ptr engineError(const QString& operation, const std::optional<QString>& error)
{
    return std::make_exception_ptr(KesaEngineReportedError(QStringLiteral("Engine error (") + operation +
                                                           QStringLiteral("): ") + error.value_or(QStringLiteral("Error"))));
}

// Settles the operation with the API error, which also ends its report subscription, and raises it.
template <typename T>
[[noreturn]] void failCall(KesaPendingResult<T>& pending, KesaApiOperation operation, KesaNativeApiCallResult result)
{
    // One exception object serves both the pending result and the caller, so both see the same
    // operation and result code.
    const auto failure = std::make_exception_ptr(KesaApiErrorException(operation, result));
    pending.fail(failure);
    std::rethrow_exception(failure);
}

// Makes the native call; should it raise, the operation is settled first so that its report
// subscription does not linger.
template <typename T, typename Call>
KesaNativeApiCallResult callSettlingOnError(KesaPendingResult<T>& pending, Call call)
{
    // Catches every exception type because the handlers hold the pending result: the type does not
    // matter, only that the result is settled before the same exception goes on to the caller.
    try {
        return call();
    } catch (...) {
        pending.fail(std::current_exception());
        throw;
    }
}

} // namespace

KesaPlaybackStack::KesaPlaybackStack(QString symbol, KesaNativePlaybackStack nativeStack)
    : m_symbol(std::move(symbol)), m_nativeStack(std::move(nativeStack))
{
    // The order matters: the result is checked before the handle value is used, and the callbacks
    // object is stored before it registers its handlers. It gets a plain pointer to this stack,
    // since shared_from_this does not work inside a constructor and an owning pointer would form a
    // cycle.
    const auto registry = m_nativeStack.getCallbackRegistryHandle();
    KesaApiErrorException::throwIfFailed(KesaApiOperation::stackGetCallbackRegistryHandle, registry.result);
    m_callbacks = std::make_unique<KesaPlaybackStackCallbacks>(
        this, std::make_unique<KesaNativePlaybackStackCallbacks>(KesaNativeApiHandle::box(registry.value)));
    m_callbacks->registerCallbacks();
}

void KesaPlaybackStack::trace(const QString& text) const
{
    DILogger::singleton().log(this, DILoggerLevel::trace, text);
}

void KesaPlaybackStack::error(const QString& text) const
{
    DILogger::singleton().log(this, DILoggerLevel::error, text);
}

// Built by the end-of-stream handlers of the waiting operations. For symbol "main" and operation
// "loadPages" it reads: Playback stack 'main' was destroyed before loadPages completed.
std::exception_ptr KesaPlaybackStack::endedBeforeReport(const QString& operation) const
{
    return std::make_exception_ptr(PlainException(QStringLiteral("Playback stack '") + m_symbol +
                                                  QStringLiteral("' was destroyed before ") + operation +
                                                  QStringLiteral(" completed.")));
}

KesaChannelStrip& KesaPlaybackStack::channelStrip()
{
    // The optional is filled only after the result check, so a refusal leaves it empty. Once
    // filled it is not replaced here, so the returned reference holds for as long as the stack
    // lives.
    if (!m_channelStrip) {
        const auto handle = m_nativeStack.getChannelStripHandle();
        KesaApiErrorException::throwIfFailed(KesaApiOperation::stackGetChannelStripHandle, handle.result);
        m_channelStrip.emplace(KesaNativePlaybackStack::createChannelStrip(handle.value));
    }
    return *m_channelStrip;
}

KesaParameters& KesaPlaybackStack::parameters()
{
    // Follows the same pattern as channelStrip: check first, then fill, so a failed request leaves
    // nothing half made.
    if (!m_parameters) {
        const auto handle = m_nativeStack.getParametersHandle();
        KesaApiErrorException::throwIfFailed(KesaApiOperation::stackGetParametersHandle, handle.result);
        m_parameters.emplace(KesaNativePlaybackStack::createParameters(handle.value));
    }
    return *m_parameters;
}

// The path is taken by value because the coroutine is suspended while the engine loads, and a
// reference to the caller's string could dangle by then. A native refusal is raised inside the
// coroutine and so reaches the caller through the task.
QCoro::Task<std::shared_ptr<KesaProject>> KesaPlaybackStack::loadProject(QString path)
{
    // Keeps the stack alive across the suspension. The handlers below capture it as well, together
    // with the pending result, so both last at least as long as the subscription.
    const std::shared_ptr<KesaPlaybackStack> self = shared_from_this();
    // The registries listen first, so the project and the pages it brings are up to date when
    // this operation completes.
    KesaProject::ensureEventListening(self);
    KesaPage::ensureEventListening(self);
    auto pending = std::make_shared<KesaPendingResult<std::shared_ptr<KesaProject>>>();
    pending->holdSubscription(m_callbacks->onProjectLoaded().listen(
        [self, pending, path](const KesaPlaybackStackLoadProjectResult& report) {
            // A removal of the same project reports the path too.
            if (report.path != path || !report.loaded) {
                return;
            }
            // Checked after the path and the loaded flag, so a failure belonging to another
            // project or to a removal does not fail this load.
            if (!report.success) {
                pending->fail(engineError(QStringLiteral("loadProject"), report.error));
                return;
            }
            // Looks the project up by the reported id and gives it the reported UUID before anyone
            // waiting sees it.
            const auto project = KesaProject::withId(report.id, self)->initializeUuid(report.uuid);
            self->trace(QStringLiteral("loadedProject sucess path:") + path + QStringLiteral(", project:{") +
                        project->toString() + QLatin1Char('}'));
            pending->complete(project);
        },
        [self, pending] { pending->fail(self->endedBeforeReport(QStringLiteral("loadProject"))); }));

    trace(QStringLiteral("loadProject path:{") + path + QLatin1Char('}'));
    // The subscription is already in place here. The call only starts the load: success means the
    // request was accepted, and the outcome comes later as a report.
    const KesaNativeApiCallResult result = callSettlingOnError(*pending, [&] { return m_nativeStack.loadProject(path); });
    if (result != KesaNativeApiCallResult::success) {
        error(QStringLiteral("loadProject result:") + toString(result) + QStringLiteral(", path:{") + path +
              QLatin1Char('}'));
        failCall(*pending, KesaApiOperation::stackLoadProject, result);
    }
    std::shared_ptr<KesaProject> project = co_await pending->wait();
    co_return project;
}

QCoro::Task<bool> KesaPlaybackStack::removeProjectById(QString id)
{
    // Holds the stack for the whole wait, as in loadProject.
    const std::shared_ptr<KesaPlaybackStack> self = shared_from_this();
    // The pages that leave with the project take their playbacks with them.
    KesaProject::ensureEventListening(self);
    KesaPage::ensureEventListening(self);
    // Shared between the coroutine and the report handlers, as either side may settle it: the
    // coroutine when the call is refused, the handlers when the report comes or the stream ends.
    auto pending = std::make_shared<KesaPendingResult<bool>>();
    pending->holdSubscription(m_callbacks->onProjectLoaded().listen(
        [pending, id](const KesaPlaybackStackLoadProjectResult& report) {
            // A load of the same project reports the id too.
            if (report.id != id || report.loaded) {
                return;
            }
            // Reached only by a removal report for this id. The engine can accept the request and
            // still report a failure, which then fails the task instead of giving false.
            if (!report.success) {
                pending->fail(engineError(QStringLiteral("removeProjectById"), report.error));
                return;
            }
            pending->complete(true);
        },
        [self, pending] { pending->fail(self->endedBeforeReport(QStringLiteral("removeProjectById"))); }));

    trace(QStringLiteral("removeProjectById id:") + id);
    const KesaNativeApiCallResult result = callSettlingOnError(*pending, [&] { return m_nativeStack.removeProjectById(id); });
    if (result != KesaNativeApiCallResult::success) {
        error(QStringLiteral("removeProjectById result:") + toString(result) + QStringLiteral(" id:") + id);
        failCall(*pending, KesaApiOperation::stackRemoveProjectById, result);
    }
    const bool removed = co_await pending->wait();
    co_return removed;
}

// Counts the reports still owed for each UUID and completes when as many pages are collected as
// locations were asked for. For locations A, A, B the counts start at A 2 and B 1, and 3 pages are
// expected. If reports arrive as A, A, A, B, the third A finds its count at 0 and is skipped, and
// B completes the list as A, A, B.
QCoro::Task<QList<std::shared_ptr<KesaPage>>> KesaPlaybackStack::loadPages(QList<KesaPageLocation> locations)
{
    // With no locations no report would ever raise the collected size to the expected one, so the
    // wait would not end.
    if (locations.isEmpty()) {
        co_return QList<std::shared_ptr<KesaPage>>{};
    }
    const std::shared_ptr<KesaPlaybackStack> self = shared_from_this();
    // Reports name only the page, and another operation may load the same page meanwhile: each
    // location takes one report of its UUID, and reports beyond that count for nothing.
    auto awaited = std::make_shared<QHash<QUuid, qsizetype>>();
    QList<KesaNativePageLocation> native;
    for (const KesaPageLocation& location : locations) {
        trace(QStringLiteral("loadPages location:{") + location.toString() + QLatin1Char('}'));
        // A UUID not yet in the hash starts at 0, so its first location makes the count 1 and a
        // repeated one makes it 2.
        ++(*awaited)[location.uuid];
        native.append({location.path, location.uuid});
    }
    // The registry listens first, so the pages are up to date when this operation completes.
    KesaPage::ensureEventListening(self);
    using Pages = QList<std::shared_ptr<KesaPage>>;
    auto pending = std::make_shared<KesaPendingResult<Pages>>();
    // Lives on the heap with the counts because the handler fills both over several reports, in
    // the order these arrive rather than the order of the locations.
    auto collected = std::make_shared<Pages>();
    const qsizetype expected = locations.size();
    pending->holdSubscription(m_callbacks->onPageLoaded().listen(
        [self, pending, collected, awaited, expected](const KesaPlaybackStackLoadPageResult& report) {
            const auto remaining = awaited->find(report.uuid);
            // The end() test has to come before the dereference. Removals, pages nobody here asked
            // for and surplus reports all stop at this line.
            if (!report.loaded || remaining == awaited->end() || *remaining == 0) {
                return;
            }
            // One failed page fails the whole operation; pages collected so far are not handed
            // out.
            if (!report.success) {
                pending->fail(engineError(QStringLiteral("loadPages"), report.error));
                return;
            }
            --*remaining;
            collected->append(KesaPage::withUuid(report.uuid, self));
            if (collected->size() == expected) {
                pending->complete(*collected);
            }
        },
        [self, pending] { pending->fail(self->endedBeforeReport(QStringLiteral("loadPages"))); }));

    const KesaNativeApiCallResult result = callSettlingOnError(*pending, [&] { return m_nativeStack.loadPages(native); });
    if (result != KesaNativeApiCallResult::success) {
        // The native call gives one code for the whole batch, so the same result is logged once
        // for each location.
        for (const KesaPageLocation& location : locations) {
            error(QStringLiteral("loadPages result:") + toString(result) + QStringLiteral(" location:{") +
                  location.toString() + QLatin1Char('}'));
        }
        failCall(*pending, KesaApiOperation::stackLoadPages, result);
    }
    Pages pages = co_await pending->wait();
    co_return pages;
}

// Waits for no report, so there is no pending result to settle and a refusal can be thrown
// directly. An empty list counts as done without calling the engine.
QCoro::Task<bool> KesaPlaybackStack::removePages(QList<QUuid> uuids)
{
    if (uuids.isEmpty()) {
        co_return true;
    }
    for (const QUuid& uuid : uuids) {
        trace(QStringLiteral("removePages uuid:{") + uuidText(uuid) + QLatin1Char('}'));
    }
    const KesaNativeApiCallResult result = m_nativeStack.removePages(uuids);
    if (result != KesaNativeApiCallResult::success) {
        error(QStringLiteral("removePages result:") + toString(result) + QStringLiteral(" uuids:") +
              formatList(uuids, uuidText));
        throw KesaApiErrorException(KesaApiOperation::stackRemovePages, result);
    }
    co_return true;
}

QList<std::shared_ptr<KesaPage>> KesaPlaybackStack::getLoadedPagesByProject(const QUuid& projectUuid)
{
    const auto native = m_nativeStack.getLoadedPagesByProject(projectUuid);
    KesaApiErrorException::throwIfFailed(KesaApiOperation::stackGetLoadedPagesByProject, native.result);
    const std::shared_ptr<KesaPlaybackStack> self = shared_from_this();
    QList<std::shared_ptr<KesaPage>> pages;
    pages.reserve(native.value.size());
    for (const KesaNativeModelId& model : native.value) {
        // Finds or makes the page by its path and then gives it the UUID the engine listed, so the
        // UUID is set before the page is marked as loaded.
        const auto page = KesaPage::withPath(model.path, self)->initializeUuid(model.uuid);
        // The engine lists only loaded pages. A page first known here replaces the one that heard
        // the load report, and must still hear the removal that ends its playbacks.
        page->setLoaded(true);
        pages.append(page);
    }
    return pages;
}

qint64 KesaPlaybackStack::createPlayback(const QUuid& pageUuid)
{
    trace(QStringLiteral("createPlayback for uuid:{") + uuidText(pageUuid) + QLatin1Char('}'));
    const auto created = m_nativeStack.createPlayback(pageUuid);
    KesaApiErrorException::throwIfFailed(KesaApiOperation::stackCreatePlayback, created.result);
    // Handles are kept signed in the program and cast back to quint64 for native calls. The round
    // trip keeps all 64 bits: a value with every bit set becomes -1 here and turns back into the
    // same value there.
    const auto handle = static_cast<qint64>(created.value);
    trace(QStringLiteral("createPlayback for uuid:{") + uuidText(pageUuid) + QStringLiteral("} created:{") +
          QString::number(handle) + QLatin1Char('}'));
    return handle;
}

bool KesaPlaybackStack::destroyPlayback(const KesaPlayback& playback)
{
    trace(QStringLiteral("destroyPlayback {") + playback.toString() + QLatin1Char('}'));
    const auto destroyed = m_nativeStack.destroyPlayback(static_cast<quint64>(playback.handle()));
    // Two different answers: a failed call raises, while a call that worked but destroyed nothing
    // returns false.
    KesaApiErrorException::throwIfFailed(KesaApiOperation::stackDestroyPlayback, destroyed.result);
    return destroyed.value;
}

void KesaPlaybackStack::selectPageInstant(const KesaPagePlayback& playback, std::uint32_t fadeTimeMs,
                                          const QList<double>& layerVolumes)
{
    // Traced before the call, so the log shows the attempt even when the engine refuses it and the
    // next statement raises. The other select and unselect methods do the same.
    trace(QStringLiteral("selectPageInstant {") + playback.toString() + QLatin1Char('}'));
    KesaApiErrorException::throwIfFailed(
        KesaApiOperation::stackSelectPageInstant,
        m_nativeStack.selectPageInstant(static_cast<quint64>(playback.handle()), fadeTimeMs, layerVolumes));
}

void KesaPlaybackStack::selectPageAdaptive(const KesaPagePlayback& playback, bool adaptive,
                                           const std::optional<QList<double>>& layerVolumes)
{
    trace(QStringLiteral("selectPageAdaptive {") + playback.toString() + QLatin1Char('}'));
    // The optional is handed on as it is, so missing layer volumes stay distinct from an empty
    // list.
    KesaApiErrorException::throwIfFailed(
        KesaApiOperation::stackSelectPageAdaptive,
        m_nativeStack.selectPageAdaptive(static_cast<quint64>(playback.handle()), adaptive, layerVolumes));
}

void KesaPlaybackStack::unSelectPageInstant(const KesaPagePlayback& playback, std::uint32_t fadeTimeMs)
{
    trace(QStringLiteral("unSelectPageInstant {") + playback.toString() + QLatin1Char('}'));
    KesaApiErrorException::throwIfFailed(
        KesaApiOperation::stackUnSelectPageInstant,
        m_nativeStack.unSelectPageInstant(static_cast<quint64>(playback.handle()), fadeTimeMs));
}

void KesaPlaybackStack::unSelectPageAdaptive(const KesaPagePlayback& playback)
{
    trace(QStringLiteral("unSelectPageAdaptive {") + playback.toString() + QLatin1Char('}'));
    KesaApiErrorException::throwIfFailed(KesaApiOperation::stackUnSelectPageAdaptive,
                                         m_nativeStack.unSelectPageAdaptive(static_cast<quint64>(playback.handle())));
}

void KesaPlaybackStack::triggerPlayback(const KesaPlayback& playback)
{
    // Returns before tracing, so an ignored trigger leaves no line in the log. The select and
    // unselect methods have no such check and send the handle they are given.
    if (!playback.isValid()) {
        return;
    }
    trace(QStringLiteral("triggerPlayback {") + playback.toString() + QLatin1Char('}'));
    KesaApiErrorException::throwIfFailed(KesaApiOperation::stackTriggerPlayback,
                                         m_nativeStack.triggerPlayback(static_cast<quint64>(playback.handle())));
}

KesaNativeApiCallResult KesaPlaybackStack::setVolume(double volume, std::uint32_t fadeTimeMs)
{
    // Neither traces nor raises, so a caller that ignores the returned code will not notice a
    // refused volume change.
    return m_nativeStack.setVolume(volume, fadeTimeMs);
}

} // namespace sonorell
