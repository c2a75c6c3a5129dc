#pragma once

#include "common/repositories/situation/i_situation_repository.h"
#include "features/soundboard/view/sector_button.h"

namespace sonorell {

// A centre third of the locations page: shows its situation's label, lights with the music that
// belongs to the situation and chooses the situation on a tap. In edit mode it is dimmed and
// takes no input.
class SoundboardSituationButton : public SectorButton {
    Q_OBJECT

public:
    SoundboardSituationButton(int index, const SectorDirectionInfo& sector, const QString& key,
        std::shared_ptr<const SectorButtonContext> context, QWidget* parent = nullptr);

    int index() const { return m_index; }
    const SituationRef& situation() const { return m_situation; }
    bool isInert() const override;

protected:
    SectorLook currentLook() const override;
    QString currentLabelText() const override;
    std::vector<ArcLine> layoutLabel(const QString& text, double r, const QFont& font) const override;
    void tapped() override;

private:
    int m_index;
    SituationRef m_situation;
};

} // namespace sonorell
