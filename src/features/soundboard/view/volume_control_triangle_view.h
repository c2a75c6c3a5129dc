#pragma once

#include "utils/instance_cache/app_scope.h"
#include "utils/math/triangle_math.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace sonorell {

class RecoverService;
class RoundSliderThumpWidget;
class RoundedTriangle;
class VolumeControlTriangleViewButtonCubit;
class VolumeControlsBloc;

// The volume mixer's triangle: the music at the apex A, the locations at the lower left corner B,
// the globals at the lower right corner C. A point inside gives the three volumes by its distances
// from the edges; the indicator shows the point. A press inside the triangle puts the point
// there; a press on the drawn indicator where it reaches past an edge takes hold of the point as
// it stands, and the drag moves it by the pointer's travel.
class VolumeControlTriangleView : public QWidget {
    Q_OBJECT

public:
    static constexpr double extraSpace = 15;
    static constexpr double kIndicatorRadius = 10;
    static constexpr unsigned kIndicatorTint = 0xFF373584;
    static constexpr const char* kIndicatorKey = "volume_control_indicate_button_key";
    using OnChanged = std::function<void(double music, double local, double global)>;

    // Takes VolumeControlTriangleViewButtonCubit, VolumeControlsBloc and RecoverService from the
    // scope; `size` is the view's width.
    VolumeControlTriangleView(
        const AppScope& scope, double size, OnChanged onChanged, QWidget* parent = nullptr);

    double size() const { return m_size; }
    // A new width places the indicator again after the next frame.
    void setSize(double size);

    double triangleWidth() const { return m_size - 2 * extraSpace; }
    double triangleHeight() const;
    Triangle triangle() const;

    double musicVolume() const { return m_musicVolume; }
    double localVolume() const { return m_localVolume; }
    double globalVolume() const { return m_globalVolume; }
    RoundSliderThumpWidget* indicator() const { return m_indicator; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF trianglePoint(const QPointF& viewPosition) const;
    // The indicator's centre in triangle coordinates.
    QPointF indicatorCentre() const;
    void moveTo(const QPointF& point);
    void updateVolume(const QPointF& point);
    void syncIndicatorPosition();
    void recordVolumes();
    void placeIndicator(const QPointF& fraction);
    void applySize();

    std::shared_ptr<VolumeControlTriangleViewButtonCubit> m_position;
    std::shared_ptr<VolumeControlsBloc> m_volumes;
    std::shared_ptr<RecoverService> m_recover;
    OnChanged m_onChanged;
    double m_size;
    double m_musicVolume = 0;
    double m_localVolume = 0;
    double m_globalVolume = 0;
    bool m_drag = false;
    bool m_pressed = false;
    bool m_moved = false;
    // From the indicator's centre to the press that took hold of it; zero for a press inside.
    QPointF m_grabOffset;
    RoundedTriangle* m_triangle = nullptr;
    RoundSliderThumpWidget* m_indicator;
};

} // namespace sonorell
