#pragma once

#include "features/soundboard/view/sector_button.h"

#include <memory>

namespace sonorell {

class Sound;

// A sound slot (0 to 3 in the centre, 4 to 11 on the ring): shows the sound's name on up to
// three arcs, follows the last playback triggered on it and triggers the sound on a tap; in edit
// mode a tap opens the slot edit screen.
class SoundboardSoundButton : public SectorButton {
    Q_OBJECT

public:
    // What an empty slot shows: what belongs there, then how it gets there (edit mode, where a
    // tap opens the slot's catalogue). A line each.
    static constexpr const char* kEmptyLabel = "No sound\nEdit to add";
    static constexpr const char* kEmptyEditLabel = "No sound\nTap to add";

    SoundboardSoundButton(int index, const SectorDirectionInfo& sector, const QString& key,
        std::shared_ptr<const SectorButtonContext> context, QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isCenter() const { return m_index < 4; }
    const std::shared_ptr<Sound>& sound() const { return m_sound; }

protected:
    SectorLook currentLook() const override;
    QString currentLabelText() const override;
    std::vector<ArcLine> layoutLabel(const QString& text, double r, const QFont& font) const override;
    void tapped() override;

private:
    void reload();
    bool isEditMode() const;

    int m_index;
    std::shared_ptr<Sound> m_sound;
};

} // namespace sonorell
