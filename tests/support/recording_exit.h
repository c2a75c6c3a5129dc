#pragma once

#include "platform/i_process_exit.h"
#include "utils/service_locator/service_locator.h"

#include <QList>

#include <memory>

namespace sonorell::tests {

// Takes the place of the process exit and records the exit codes asked for.
class RecordingExit final : public IProcessExit {
public:
    void exit(int exitCode) override
    {
        codes << exitCode;
        if (then) {
            then->exit(exitCode);
        }
    }
    QList<int> codes;
    // The exit that follows the record, for a test that lets the program really leave its loops.
    std::shared_ptr<IProcessExit> then;
};

// A recording exit registered in the service locator as the program registers its own, for a
// test without AppHarness or the start-up fixture (they register their own). The locator must hold
// no process exit yet, and it forgets every entry afterwards, since entries are never replaced.
class InstalledRecordingExit {
public:
    InstalledRecordingExit() { ServiceLocator::instance().registerSingleton<IProcessExit>(exit); }
    ~InstalledRecordingExit() { ServiceLocator::resetForTesting(); }
    InstalledRecordingExit(const InstalledRecordingExit&) = delete;
    InstalledRecordingExit& operator=(const InstalledRecordingExit&) = delete;

    const QList<int>& codes() const { return exit->codes; }

    std::shared_ptr<RecordingExit> exit = std::make_shared<RecordingExit>();
};

} // namespace sonorell::tests
