#pragma once

#include "common/models/alias/music_alias.h"
#include "features/soundboard/view/tap_to_play_list.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IAliasRepository;
struct SectorButtonContext;

// "Tap to Play Music": the installed music of the selected universe (and music of none), marked
// "Playing" and "Next" as the transport says; a tap picks the music to play now or next.
class MusicListScreen : public TapToPlayList {
    Q_OBJECT

public:
    MusicListScreen(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<const SectorButtonContext> context, QWidget* parent = nullptr);

    const std::vector<MusicAlias>& rows() const { return m_rows; }
    // The mark at the end of a shown row: "Playing", "Next" or empty.
    QString markOf(int position) const;
    void tapRow(int position) override;

private:
    void fetch(int generation) override;
    void showRows() override;
    void showMarks();

    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::vector<MusicAlias> m_aliases;
    std::vector<MusicAlias> m_rows;
    std::vector<QString> m_marks;
};

} // namespace sonorell
