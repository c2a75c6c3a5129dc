#pragma once

#include <QObject>

namespace sonorell {

// Ends the transfers of every request that carries it, at once and for good: a cancelled or
// closed download must not wait for a content host that may never send its last byte.
class TransferAbort : public QObject {
    Q_OBJECT

public:
    void abort();
    bool isAborted() const { return m_aborted; }

Q_SIGNALS:
    // Once, at the first abort.
    void aborted();

private:
    bool m_aborted = false;
};

} // namespace sonorell
