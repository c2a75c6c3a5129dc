#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sonorell {

// One entry of the location-by-situation music map: which music may play for a location in a
// situation. Priority and variant name say which map file it came from; rows read back from the
// database have neither.
class LocSitMusicMap {
public:
    LocSitMusicMap(QString locationAliasProductionCode, QString situation, QString musicAliasProductionCode,
        double distance, std::optional<QString> locationAliasName = std::nullopt,
        std::optional<QString> musicAliasName = std::nullopt,
        std::optional<std::int64_t> priority = std::nullopt,
        std::optional<QString> variantName = std::nullopt);

    const QString& locationAliasProductionCode() const { return m_locationAliasProductionCode; }
    const QString& situation() const { return m_situation; }
    const QString& musicAliasProductionCode() const { return m_musicAliasProductionCode; }
    double distance() const { return m_distance; }
    const std::optional<QString>& locationAliasName() const { return m_locationAliasName; }
    const std::optional<QString>& musicAliasName() const { return m_musicAliasName; }
    const std::optional<std::int64_t>& priority() const { return m_priority; }
    const std::optional<QString>& variantName() const { return m_variantName; }

    // "<location code>-<situation>": the pair the entry belongs to.
    QString pairKey() const;

    bool operator==(const LocSitMusicMap&) const = default;

private:
    QString m_locationAliasProductionCode;
    QString m_situation;
    QString m_musicAliasProductionCode;
    double m_distance;
    std::optional<QString> m_locationAliasName;
    std::optional<QString> m_musicAliasName;
    std::optional<std::int64_t> m_priority;
    std::optional<QString> m_variantName;
};

} // namespace sonorell
