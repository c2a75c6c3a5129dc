#pragma once

#include "common/services/recover/recover_snapshot.h"
#include "common/services/recover/recover_storage.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AsyncMutex;

// The only reader and writer of the stored snapshot. Every step waits its turn in one queue, so
// the many small slider writes never overtake each other and a read sees every write before it.
// Each returned task ends when its own step has run; callers may drop it.
class RecoverService {
public:
    static constexpr const char* kTypeName = "RecoverService";

    RecoverService();
    ~RecoverService();
    RecoverService(const RecoverService&) = delete;
    RecoverService& operator=(const RecoverService&) = delete;

    QCoro::Task<RecoverSnapshot> snapshot();
    QCoro::Task<void> store(RecoverSnapshot snapshot);
    // Reads the stored snapshot afresh, changes one value and writes it whole. A key or value
    // the snapshot does not take writes it back unchanged and goes to the detached-error path.
    QCoro::Task<void> recordSlider(QString key, RecoverSnapshot::Value value);
    QCoro::Task<void> recordSelection(bool selected, QString aliasProductionCode);

private:
    struct Queue;
    static QCoro::Task<RecoverSnapshot> readStep(std::shared_ptr<Queue> queue);
    static QCoro::Task<void> storeStep(std::shared_ptr<Queue> queue, RecoverSnapshot snapshot);
    static QCoro::Task<void> sliderStep(
        std::shared_ptr<Queue> queue, QString key, RecoverSnapshot::Value value);
    static QCoro::Task<void> selectionStep(std::shared_ptr<Queue> queue, bool selected, QString code);

    // Shared with running steps, which may outlive the service.
    std::shared_ptr<Queue> m_queue;
};

} // namespace sonorell
