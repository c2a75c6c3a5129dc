/*
 * Latches the abort: the flag is set before the signal goes out, so slots already see isAborted()
 * true.
 */
#include "common/utils/http/transfer_abort.h"

namespace sonorell {

void TransferAbort::abort()
{
    if (m_aborted) {
        return;
    }
    m_aborted = true;
    Q_EMIT aborted();
}

} // namespace sonorell
