#pragma once

#include "utils/bloc/completion.h"

#include <QDateTime>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IClock;
class PersistentStorage;

// Counts the program's starts and remembers when the previous one was. Loading starts with the
// constructor and is not awaited by it: until it ends the values are those of a first start.
class SRAppUtilService {
public:
    static constexpr const char* kTypeName = "SRAppUtilService";

    SRAppUtilService();
    SRAppUtilService(PersistentStorage& storage, std::shared_ptr<const IClock> clock);

    // The number of earlier starts.
    qint64 startCount() const { return m_values->startCount; }
    // When the previous start was (the beginning of 1970 when none was stored).
    const QDateTime& lastStart() const { return m_values->lastStart; }
    const QDateTime& currentStart() const { return m_values->currentStart; }

    // Ends once loading has ended, whether or not it went wrong.
    QCoro::Task<void> loaded() const { return m_loaded.wait(); }

private:
    struct Values {
        qint64 startCount = 0;
        QDateTime lastStart;
        QDateTime currentStart;
    };

    // The values live apart from the service so that a load still running when the service is
    // gone writes into memory that still exists.
    static QCoro::Task<void> load(
        PersistentStorage& storage, std::shared_ptr<const IClock> clock, std::shared_ptr<Values> values);
    static QCoro::Task<void> createKeys(PersistentStorage& storage, qint64 nowMs);

    std::shared_ptr<Values> m_values;
    Completion m_loaded;
};

} // namespace sonorell
