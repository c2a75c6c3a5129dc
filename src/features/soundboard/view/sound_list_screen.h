#pragma once

#include "features/soundboard/view/catalog_list.h"
#include "features/soundboard/view/tap_to_play_list.h"

#include <QWidget>

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SoundSelectionBloc;
struct SectorButtonContext;

// "Tap to Play Sound": every installed sound, filtered and grouped as the slot catalogues; a tap
// plays the sound without placing it on a slot. Rows are marked playing by their list position.
class SoundListScreen : public TapToPlayList {
    Q_OBJECT

public:
    static constexpr const char* kEmptyKey = "sound_list_empty";
    static constexpr const char* kNoSoundsText = "No sounds are installed yet. They come with a content "
                                                 "update: open the menu and tap Content Update.";
    static constexpr const char* kNoUniverseSoundsText
        = "This universe has no sounds installed yet. They come with a content update: open the menu "
          "and tap Content Update. Include other Universes shows the sounds of the others.";

    SoundListScreen(SoundSelectionBloc& soundSelection, std::shared_ptr<const SectorButtonContext> context,
        QWidget* parent = nullptr);

    const std::vector<CatalogEntry>& rows() const { return m_rows; }
    // Whether the row at the position shows the playing mark.
    bool isMarkedPlaying(int position) const;
    // The group headings in order.
    QStringList headings() const;
    // What the list says in place of rows when it has none; empty while it has rows or loads.
    QString emptyText() const;
    void tapRow(int position) override;

private:
    void fetch(int generation) override;
    void showRows() override;
    void showMarks();
    QString emptyTextFor() const;

    SoundSelectionBloc& m_soundSelection;
    std::vector<CatalogEntry> m_entries;
    std::vector<CatalogEntry> m_rows;
};

} // namespace sonorell
