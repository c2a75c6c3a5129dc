/*
 * Parks the current selection and puts it back by adding events to the selection manager and
 * waiting until its state shows the answer. The public calls decide whether to act, keep the count
 * and return true. The private ones do the exchange, log a failure and report it as false, a
 * result the public calls do not look at. What can be resumed is read from the selection manager's
 * state, not from the count, which only tells suspend() whether it is the first.
 */
#include "common/blocs/selection_manager/suspend_service.h"

#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/services/preset/preset_service.h"
#include "utils/bloc/state_wait.h"

#include <chrono>
#include <exception>

namespace sonorell {

namespace {

constexpr std::chrono::milliseconds kAnswerTimeout { 10000 };

void trace(const QString& text)
{
    Logger().at(SuspendService::kTypeName).level(Level::trace).log(text);
}

// Needs a non-null pointer because it rethrows; callers test that first. The ExceptionBase handler
// stands first so that its own text is used.
QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ExceptionBase& exception) {
        return exception.toString();
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The initial state counts as an answer too, so a resume that ends with nothing selected does not
// run into the timeout.
bool selectedOrInitial(const SelectionManagerStates& state)
{
    return std::holds_alternative<SelectionManagerSelectedState>(state)
        || std::holds_alternative<SelectionManagerInitialState>(state);
}

} // namespace

SuspendService::SuspendService(
    SelectionManagerBloc& selectionManager, PresetService& presetService, ITimeoutScheduler& scheduler)
    : m_selectionManager(selectionManager)
    , m_presetService(presetService)
    , m_scheduler(scheduler)
{
}

QCoro::Task<bool> SuspendService::suspend()
{
    if (m_suspendCount < 1) {
        auto task = suspendPlayer();
        co_await std::move(task);
    }
    // Raised whatever came of the attempt: a second call finds 1, skips suspendPlayer() and makes
    // it 2.
    ++m_suspendCount;
    co_return true;
}

QCoro::Task<bool> SuspendService::resume()
{
    auto task = resumePlayer();
    co_await std::move(task);
    // Reset rather than lowered: after two suspends (count 2) one resume gives 0, and the next
    // suspend() acts again.
    m_suspendCount = 0;
    co_return true;
}

QCoro::Task<bool> SuspendService::resumeAndSelect(std::optional<QString> presetProductionCode)
{
    std::optional<Preset> preset;
    // An absent or empty code skips the lookup. This and a code without a preset both end in
    // resumePlayer(), which puts the suspended selection back.
    if (presetProductionCode.has_value() && !presetProductionCode->isEmpty()) {
        auto lookup = m_presetService.existsPresetByProductionCode(*presetProductionCode);
        preset = co_await std::move(lookup);
    }
    if (!preset.has_value()) {
        Logger().info(LogModule::selectionManager,
            QStringLiteral("resumeAndSelect: deeplink preset (PC:") + presetProductionCode.value_or(QString())
                + QStringLiteral(") not found or not provided — leaving selection unset so the universe "
                                 "selection screen is shown."));
        auto task = resumePlayer();
        co_await std::move(task);
    } else {
        auto task = resumePlayerWith(*preset);
        co_await std::move(task);
    }
    m_suspendCount = 0;
    co_return true;
}

QCoro::Task<bool> SuspendService::suspendPlayer()
{
    trace(QStringLiteral("Suspending player..."));
    std::exception_ptr failure;
    try {
        // With nothing selected, or when already suspended, no event is added and the call
        // succeeds at once.
        if (std::holds_alternative<SelectionManagerSelectedState>(m_selectionManager.state())) {
            m_selectionManager.add(SelectionManagerSuspendEvent(true));
            const auto suspended = [](const SelectionManagerStates& state) {
                return std::holds_alternative<SelectionManagerSuspendedState>(state);
            };
            auto wait = waitForState(m_selectionManager, suspended, kAnswerTimeout, &m_scheduler);
            const auto reached = co_await std::move(wait);
            // An empty result is treated as a timeout; thrown inside the try, it is logged and
            // returned as false like other failures.
            if (!reached.has_value()) {
                throw TimeoutException(QStringLiteral("SelectionManager did not suspend in time"));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Logger().error(LogModule::selectionManager,
            QStringLiteral("suspend player failed! exception:") + describe(failure));
        co_return false;
    }
    trace(QStringLiteral("suspend player successful"));
    co_return true;
}

QCoro::Task<bool> SuspendService::resumePlayer()
{
    trace(QStringLiteral("Resuming player..."));
    const bool suspended = std::holds_alternative<SelectionManagerSuspendedState>(m_selectionManager.state());
    auto task = resumeWhen(suspended, SelectionManagerSuspendEvent(false));
    const bool resumed = co_await std::move(task);
    co_return resumed;
}

// Selects the given preset in place of the suspended one. It also acts from the initial state, but
// leaves a selection that is already in place. The play state does not carry over, as keepSnapshot
// is false.
QCoro::Task<bool> SuspendService::resumePlayerWith(Preset preset)
{
    trace(QStringLiteral("Resuming player with given preset ") + preset.data().uuid().toString()
        + QStringLiteral("..."));
    const SelectionManagerStates& current = m_selectionManager.state();
    const bool applies = std::holds_alternative<SelectionManagerSuspendedState>(current)
        || std::holds_alternative<SelectionManagerInitialState>(current);
    auto task = resumeWhen(applies, SelectionManagerSelectEvent(preset.universe(), preset, false));
    const bool resumed = co_await std::move(task);
    co_return resumed;
}

// When `applies` is false the event is dropped and the result is still true: having nothing to
// resume is not a failure.
QCoro::Task<bool> SuspendService::resumeWhen(bool applies, SelectionManagerEvents event)
{
    std::exception_ptr failure;
    try {
        if (applies) {
            m_selectionManager.add(std::move(event));
            auto wait = waitForState(m_selectionManager, &selectedOrInitial, kAnswerTimeout, &m_scheduler);
            const auto reached = co_await std::move(wait);
            if (!reached.has_value()) {
                throw TimeoutException(QStringLiteral("SelectionManager did not resume in time"));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Logger().error(LogModule::selectionManager, describe(failure));
        co_return false;
    }
    trace(QStringLiteral("resume player successful"));
    co_return true;
}

} // namespace sonorell
