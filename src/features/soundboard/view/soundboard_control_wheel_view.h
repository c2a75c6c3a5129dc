#pragma once

#include "common/blocs/skin/skin_state.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_state.h"
#include "features/soundboard/view/sector_direction_info.h"
#include "utils/bloc/state_holder.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace sonorell {

class WheelCenter;
class WheelShadow;

// The controls a wheel shows, each in the sector of its name; null leaves the slot empty.
struct WheelSlots {
    QWidget* outerNorth = nullptr;
    QWidget* outerEast = nullptr;
    QWidget* outerSouth = nullptr;
    QWidget* outerWest = nullptr;
    QWidget* innerNorthWest = nullptr;
    QWidget* innerNorthEast = nullptr;
    QWidget* innerSouthEast = nullptr;
    QWidget* innerSouthWest = nullptr;
    QWidget* centerNorth = nullptr;
    QWidget* centerWest = nullptr;
    QWidget* centerSouth = nullptr;
    QWidget* centerSoundNorth = nullptr;
    QWidget* centerSoundEast = nullptr;
    QWidget* centerSoundSouth = nullptr;
    QWidget* centerSoundWest = nullptr;
    QWidget* centerButton = nullptr;
};

// The soundboard's control wheel: a square stack of fixed layers (shadow disc, ring sectors,
// accent disc, inner shadow disc, centre sectors, centre) into which the page puts its controls,
// each clipped to its pie slice. Rectangular widgets cannot stack pie slices, so the wheel takes
// the pointer itself and hands each press to the topmost filled layer under it; the controls never
// see the pointer directly. Each sector is its own widget, so a control repaints only its sector.
class SoundboardControlWheelView : public QWidget {
    Q_OBJECT

public:
    static constexpr double kOuterShadowFraction = 0.89;
    static constexpr double kRingFraction = 0.9;
    static constexpr double kAccentFraction = 0.508;
    static constexpr double kInnerShadowFraction = 0.49;
    static constexpr double kCenterFraction = 0.5;

    // Takes the controls as its children. The accent disc is there only when a centre slot is filled
    // and the legacy palette is off at this moment. The edit-mode and skin holders must outlive the
    // wheel.
    SoundboardControlWheelView(WheelSlots slots, const StateHolder<EditModeState>& editMode,
        const StateHolder<SkinStates>& skin, QWidget* parent = nullptr);

    // The control a press at the point (wheel coordinates) goes to; null when none takes it.
    QWidget* controlAt(QPointF point) const;

    bool hasAccentDisc() const { return m_accentDisc != nullptr; }
    // The widget showing in the middle: the edit-mode centre, the centre button or none.
    QWidget* shownCenter() const;
    // The square the wheel is drawn in, centred in the widget.
    QRectF wheelRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class SectorLayer;

    void addSector(
        const SectorDirectionInfo& info, QWidget* control, double fraction, std::vector<SectorLayer*>& into);
    void showCenter(bool editMode);
    void layoutLayers();
    QRect boxOf(double fraction) const;
    bool insideDisc(QPointF point, double fraction) const;
    // Hands the event on to the control in its coordinates; false when the control is gone.
    void forward(QWidget* control, QEvent::Type type, const QMouseEvent& event, QPointF position);

    WheelShadow* m_outerShadow = nullptr;
    std::vector<SectorLayer*> m_ringSectors;
    QWidget* m_accentDisc = nullptr;
    WheelShadow* m_innerShadow = nullptr;
    std::vector<SectorLayer*> m_centerSectors;
    WheelCenter* m_wheelCenter = nullptr;
    QPointer<QWidget> m_centerButton;
    bool m_editMode = false;
    QPointer<QWidget> m_pressed;
    bool m_forwarding = false;
};

} // namespace sonorell
