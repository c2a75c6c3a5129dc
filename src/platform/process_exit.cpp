#include "platform/process_exit.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace sonorell {

void ProcessExit::exit(int exitCode)
{
    std::fflush(nullptr);
    if (QCoreApplication::instance() == nullptr) {
        std::exit(exitCode);
    }
    // Leaving the loops (rather than ending the process here) lets the database, the settings and
    // the log file close normally while main returns.
    QCoreApplication::exit(exitCode);
}

} // namespace sonorell
