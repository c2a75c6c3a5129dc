#pragma once

#include <QtGlobal>

namespace sonorell::bench {

// CI's smoke run (SONORELL_BENCH_SMOKE=1) only checks that every benchmark still runs to its end:
// one iteration each, and small inputs where a full run takes long. Its figures mean nothing.
inline bool smokeRun()
{
    return qEnvironmentVariableIntValue("SONORELL_BENCH_SMOKE") != 0;
}

// `full`, or `smoke` in a smoke run.
inline int sized(int full, int smoke)
{
    return smokeRun() ? smoke : full;
}

} // namespace sonorell::bench
