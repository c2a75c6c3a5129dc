#pragma once

#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/exception_handling/base_exception.h"
#include "utils/time/timeout_scheduler.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Preset;
class PresetService;
class SelectionManagerBloc;

// The selection manager did not answer within its time.
class TimeoutException : public ExceptionBase {
public:
    explicit TimeoutException(QString message)
        : m_message(std::move(message))
    {
    }
    SR_EXCEPTION_ROOT(TimeoutException)
    QString toString() const override { return m_message; }

private:
    QString m_message;
};

// Takes the selection out of the engine while a content update replaces files, and puts it back.
class ISuspendService {
public:
    virtual ~ISuspendService() = default;

    virtual QCoro::Task<bool> suspend() = 0;
    virtual QCoro::Task<bool> resume() = 0;
    virtual QCoro::Task<bool> resumeAndSelect(std::optional<QString> presetProductionCode) = 0;
};

// Takes the selection out of the engine while a content update installs files and puts it back
// afterwards. Never fails its caller: errors are logged and every call completes with true.
class SuspendService : public ISuspendService {
public:
    static constexpr const char* kTypeName = "SuspendService";

    // Both must outlive the service.
    SuspendService(SelectionManagerBloc& selectionManager, PresetService& presetService,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    // Only the first of nested calls suspends; the others count.
    QCoro::Task<bool> suspend() override;
    QCoro::Task<bool> resume() override;
    // Resumes with the preset of that production code, else with the suspended selection.
    QCoro::Task<bool> resumeAndSelect(std::optional<QString> presetProductionCode) override;

    int suspendCount() const { return m_suspendCount; }

private:
    QCoro::Task<bool> suspendPlayer();
    QCoro::Task<bool> resumePlayer();
    QCoro::Task<bool> resumePlayerWith(Preset preset);
    // Adds `event` when `applies` and waits for the selection manager to answer it.
    QCoro::Task<bool> resumeWhen(bool applies, SelectionManagerEvents event);

    SelectionManagerBloc& m_selectionManager;
    PresetService& m_presetService;
    ITimeoutScheduler& m_scheduler;
    int m_suspendCount = 0;
};

} // namespace sonorell
