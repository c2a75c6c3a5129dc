#pragma once

#include "common/widgets/painting/custom_paint.h"

namespace sonorell {

// Shows where a slot sits on the control wheel: a divided circle with the slot's segment filled,
// dimmer when the slot is empty.
class SectorPositionIndicator : public CustomPaint {
    Q_OBJECT

public:
    // 42 across, 4 segments.
    static SectorPositionIndicator* small(int sectorIndex, bool isEmpty, QWidget* parent = nullptr);
    // 50 across, 8 segments.
    static SectorPositionIndicator* big(int sectorIndex, bool isEmpty, QWidget* parent = nullptr);

    double diameter() const { return m_diameter; }
    int segmentCount() const { return m_segmentCount; }
    int sectorIndex() const { return m_sectorIndex; }
    bool isEmpty() const { return m_isEmpty; }

private:
    SectorPositionIndicator(
        double diameter, int segmentCount, int sectorIndex, bool isEmpty, QWidget* parent);

    double m_diameter;
    int m_segmentCount;
    int m_sectorIndex;
    bool m_isEmpty;
};

} // namespace sonorell
