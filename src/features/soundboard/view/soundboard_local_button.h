#pragma once

#include "features/soundboard/view/sector_button.h"

#include <memory>

namespace sonorell {

class Local;

// A location slot of the ring: shows its location's name, lights with the music that belongs to
// the location, selects it decisively on a tap and indecisively on a long press; in edit mode
// both open the slot edit screen.
class SoundboardLocalButton : public SectorButton {
    Q_OBJECT

public:
    // What an empty slot shows: what belongs there, then how it gets there (edit mode, where a
    // tap opens the slot's catalogue). A line each.
    static constexpr const char* kEmptyLabel = "No location\nEdit to add";
    static constexpr const char* kEmptyEditLabel = "No location\nTap to add";

    SoundboardLocalButton(int index, const SectorDirectionInfo& sector, const QString& key,
        std::shared_ptr<const SectorButtonContext> context, QWidget* parent = nullptr);

    int index() const { return m_index; }
    // In edit mode the edited preset's slot, otherwise the loaded one; either may be none.
    const std::shared_ptr<Local>& location() const { return m_location; }

protected:
    SectorLook currentLook() const override;
    QString currentLabelText() const override;
    std::vector<ArcLine> layoutLabel(const QString& text, double r, const QFont& font) const override;
    void tapped() override;
    bool hasLongPress() const override { return true; }
    void longPressed() override;

private:
    // Takes the slot's location anew and rebuilds.
    void reload();
    bool isEditMode() const;
    std::shared_ptr<Local> lookUpLocation() const;

    int m_index;
    std::shared_ptr<Local> m_location;
};

} // namespace sonorell
