#pragma once

#include <QString>

#include <cstdint>
#include <map>

#include <qcoro/qcorotask.h>

namespace sonorell {

struct UserPresetFileUpgradeResult {
    int upgraded = 0;
    int skipped = 0;
    int failed = 0;

    // "upgraded: <upgraded>, skipped: <skipped>, failed: <failed>"
    QString toString() const;
    bool operator==(const UserPresetFileUpgradeResult&) const = default;
};

// Brings the user's own preset files to format version 2 once, after the database migration has
// collected which production code replaced each old integer alias id.
class UserPresetFileUpgrader {
public:
    static constexpr const char* kTypeName = "UserPresetFileUpgrader";
    static constexpr const char* kLogPrefix = "UserPresetFileUpgrader";
    // A preset file is a few kilobytes; anything far larger is not one.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    using AliasIdMap = std::map<std::int64_t, QString>;

    // Every ".srpreset" file directly in the folder (extension in any letter case) whose meta
    // version is missing or below 2 is upgraded and replaced atomically; a file that fails stays
    // as it was. A folder that cannot be listed raises.
    static QCoro::Task<UserPresetFileUpgradeResult> upgradeDirectory(
        QString folder, AliasIdMap aliasIdToProductionCode);
};

} // namespace sonorell
