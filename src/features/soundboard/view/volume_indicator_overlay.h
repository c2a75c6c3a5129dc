#pragma once

#include "common/blocs/skin/skin_state.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_state.h"
#include "utils/instance_cache/app_scope.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <memory>

namespace sonorell {

class VolumeControlsBloc;

// The volume mixer button's picture: a triangle outline with a dot standing where the music,
// location and global volumes balance.
class VolumeIndicatorOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kDefaultDotColor = 0xFF7F7BFF;
    static constexpr double kDotDiameter = 6;

    // Takes VolumeControlsBloc from the scope and, when there, the skin holder.
    explicit VolumeIndicatorOverlay(const AppScope& scope, double size = 32, QWidget* parent = nullptr);

    // Where the dot's centre lies in the 32 by 32 square.
    static QPointF dotCenter(const VolumeControlsState& volumes);
    static QColor dotColor(const SkinStates* skin);

    QPointF dotCenter() const;
    QColor dotColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    std::shared_ptr<VolumeControlsBloc> m_volumes;
    std::shared_ptr<const StateHolder<SkinStates>> m_skin;
};

} // namespace sonorell
