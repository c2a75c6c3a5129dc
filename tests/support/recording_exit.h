#pragma once

#include "common/utils/util.h"
#include "platform/i_process_exit.h"

#include <QList>

#include <memory>

namespace sonorell::tests {

// Takes the place of the process exit for one test and records the exit codes asked for.
class RecordingExit final : public IProcessExit {
public:
    void exit(int exitCode) override { codes << exitCode; }
    QList<int> codes;
};

class InstalledRecordingExit {
public:
    InstalledRecordingExit() { Util::setProcessExit(exit); }
    ~InstalledRecordingExit() { Util::setProcessExit({}); }
    InstalledRecordingExit(const InstalledRecordingExit&) = delete;
    InstalledRecordingExit& operator=(const InstalledRecordingExit&) = delete;

    const QList<int>& codes() const { return exit->codes; }

    std::shared_ptr<RecordingExit> exit = std::make_shared<RecordingExit>();
};

} // namespace sonorell::tests
