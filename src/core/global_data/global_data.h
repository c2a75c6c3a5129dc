#pragma once

#include "core/global_data/intent_data.h"

#include <QString>

#include <atomic>

namespace sonorell {

class GlobalDataGeneral {
public:
    static constexpr const char* kTypeName = "GlobalDataGeneral";

    // Developer mode; Util::isDeveloper answers it, possibly from the logger's threads.
    bool devMenuEnabled() const { return m_devMenuEnabled.load(); }
    void setDevMenuEnabled(bool value);

    // Set when a relocation moved the data but could not remove a source folder; cleared once
    // reported.
    bool relocationSourceNotDeleted = false;
    // Set when start-up moved the stored database aside and began with an empty library; cleared
    // once the home page has told the user.
    bool databaseMovedAside = false;
    // Why the relocation of this start moved nothing; empty when none failed. Cleared once
    // reported.
    QString relocationFailure;

private:
    std::atomic<bool> m_devMenuEnabled = false;
};

struct GlobalFilePaths {
    QString databasePath;
    QString contentPath;
};

struct GlobalDataUser {
    QString email;
    QString userName;
};

struct GlobalDataException {
};

// The cloud services in use, set once at start-up.
struct GlobalFirebase {
    bool authEnabled = false;
    bool coreEnabled = false;
    bool storageEnabled = false;
    bool crashReportsEnabled = false;
    bool analyticsEnabled = false;
};

// What several subsystems share during one run. One instance, created at its first use.
class GlobalData {
public:
    static GlobalData& instance();

    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    GlobalDataGeneral general;
    GlobalFilePaths filePaths;
    GlobalDataUser user;
    GlobalDataException exception;
    GlobalFirebase firebase;
    IntentData intent;

private:
    GlobalData();
};

} // namespace sonorell
