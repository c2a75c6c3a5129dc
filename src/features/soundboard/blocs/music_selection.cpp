/*
 * Keeps a map from situation id to music behind a shared pointer to const, so copies of a
 * selection share one map and changes build another.
 */
#include "features/soundboard/blocs/music_selection.h"

#include "common/entities/music.h"

#include <QStringList>

namespace sonorell {

MusicSelection::MusicSelection(std::shared_ptr<const Entries> entries)
    : m_entries(std::move(entries))
{
}

MusicSelection MusicSelection::empty()
{
    return MusicSelection(std::make_shared<const Entries>());
}

MusicSelection MusicSelection::withMusicForSituation(
    std::shared_ptr<Music> music, const Situation& situation) const
{
    // Copies the map but not the Music objects, leaving earlier selections untouched. An existing
    // entry for the situation is overwritten.
    auto entries = std::make_shared<Entries>(*m_entries);
    (*entries)[situation.id()] = std::move(music);
    return MusicSelection(std::move(entries));
}

std::shared_ptr<Music> MusicSelection::musicForSituation(const Situation& situation) const
{
    const auto found = m_entries->find(situation.id());
    // Null covers both an unknown situation and one mapped to null.
    return found == m_entries->end() ? nullptr : found->second;
}

QString MusicSelection::toString() const
{
    QStringList entries;
    for (const auto& [situation, music] : *m_entries) {
        // A null entry is printed as "null", since its alias cannot be read.
        entries << situation + QStringLiteral(": ")
                + (music ? music->alias().aliasModel().aliasProductionCode() : QStringLiteral("null"));
    }
    return QStringLiteral("MusicSelection{") + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace sonorell
