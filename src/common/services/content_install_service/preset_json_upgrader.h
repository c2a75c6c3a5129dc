#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/json/json_fields.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

struct PresetJsonUpgradeStats {
    // References found, translated and removed.
    int total = 0;
    int resolved = 0;
    int dropped = 0;

    // "PresetJsonUpgradeStats(total: <total>, resolved: <resolved>, dropped: <dropped>)"
    QString toString() const;
    bool operator==(const PresetJsonUpgradeStats&) const = default;
};

// A preset that refers to aliases by their old integer ids only, none of which resolved.
class PresetJsonUpgradeException : public ExceptionBase {
public:
    explicit PresetJsonUpgradeException(QString message)
        : m_message(std::move(message))
    {
    }
    SR_EXCEPTION_ROOT(PresetJsonUpgradeException)
    QString toString() const override { return QStringLiteral("PresetJsonUpgradeException: ") + m_message; }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct PresetJsonUpgradeResult {
    Json json;
    PresetJsonUpgradeStats stats;
};

// Rewrites a preset document's integer alias references (older presets) into alias production
// codes. The input is never changed; unresolvable references are removed with a warning.
class PresetJsonUpgrader {
public:
    static constexpr const char* kTypeName = "PresetJsonUpgrader";
    // A production code for a back-end alias id; nothing or an empty text when there is none.
    using Resolver = std::function<QCoro::Task<std::optional<QString>>(std::int64_t aliasId)>;

    explicit PresetJsonUpgrader(Resolver resolver)
        : m_resolver(std::move(resolver))
    {
    }

    // Calls the resolver once per reference, one call at a time. Raises
    // PresetJsonUpgradeException when references exist and none resolves; the resolver's own
    // errors pass through unchanged.
    QCoro::Task<PresetJsonUpgradeResult> upgrade(Json preset) const;

private:
    QCoro::Task<std::optional<QString>> resolve(std::int64_t aliasId) const;

    Resolver m_resolver;
};

} // namespace sonorell
