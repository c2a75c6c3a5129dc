/*
 * Carries one music map entry as an immutable set of values and derives the text key of its pair.
 * The constructor stores what it is given without checks.
 */
#include "common/models/locsit_music_map/locsit_music_map.h"

namespace sonorell {

LocSitMusicMap::LocSitMusicMap(QString locationAliasProductionCode, QString situation,
    QString musicAliasProductionCode, double distance, std::optional<QString> locationAliasName,
    std::optional<QString> musicAliasName, std::optional<std::int64_t> priority,
    std::optional<QString> variantName)
    : m_locationAliasProductionCode(std::move(locationAliasProductionCode))
    , m_situation(std::move(situation))
    , m_musicAliasProductionCode(std::move(musicAliasProductionCode))
    , m_distance(distance)
    , m_locationAliasName(std::move(locationAliasName))
    , m_musicAliasName(std::move(musicAliasName))
    , m_priority(priority)
    , m_variantName(std::move(variantName))
{
}

QString LocSitMusicMap::pairKey() const
{
    // Code X1 with situation combat gives "X1-combat". Music and distance are left out, so the
    // entries of one pair share a key.
    return m_locationAliasProductionCode + QLatin1Char('-') + m_situation;
}

} // namespace sonorell
