/*
 * Stores the answer of doPerformCheck() for checkResult(); if that throws, the earlier value
 * stays.
 */
#include "core/startup/startup_check/sr_startup_check.h"

namespace sonorell {

QCoro::Task<bool> SRStartupCheck::startupCheck()
{
    const bool result = co_await doPerformCheck();
    m_checkResult = result;
    co_return result;
}

} // namespace sonorell
