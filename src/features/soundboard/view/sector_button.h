#pragma once

#include "common/widgets/painting/i_outline_clipped.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "features/soundboard/view/arc_text_layout.h"
#include "features/soundboard/view/sector_button_style.h"
#include "features/soundboard/view/sector_direction_info.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace sonorell {

class KesaPlayback;
class PlaybackStateCubit;
struct SectorButtonContext;

// What the three kinds of wheel button share: the sector they fill, their own playback state
// holder (closed with them), a look rebuilt only when a kind says so, the painted sector and the
// label along its arcs, and taps and long presses. The wheel hands them the pointer events of
// their slice; a release outside the button cancels the press.
class SectorButton : public QWidget, public IOutlineClipped, public ILayerSource {
    Q_OBJECT

public:
    // How long a press is held before it counts as a long press.
    static constexpr std::chrono::milliseconds kLongPressDelay { 500 };

    ~SectorButton() override;

    const SectorDirectionInfo& sector() const { return m_sector; }
    const SectorLook& look() const { return m_look; }
    SectorStyle style() const { return sectorStyle(m_look); }
    const QString& labelText() const { return m_labelText; }
    // The label as it is drawn at the button's present size.
    std::vector<ArcLine> labelLines() const;
    QColor labelColor() const { return sectorLabelColor(m_look); }
    double fontSize() const;
    // How often the look was rebuilt: the screen only repaints a button on the changes it follows.
    int buildCount() const { return m_buildCount; }
    PlaybackStateCubit& playbackState() const { return *m_playbackState; }

    // The wheel shows only the button's slice; the button's cached drawing holds just that.
    void setClipOutline(const ClipOutline& outline) override;
    void addLayerJobs(const QTransform& toDevice, std::vector<LayerJob>& jobs) const override;

protected:
    SectorButton(const SectorDirectionInfo& sector, const QString& key,
        std::shared_ptr<const SectorButtonContext> context, std::shared_ptr<KesaPlayback> playback,
        QWidget* parent);

    // Takes the look and label anew and repaints.
    void rebuild();

    virtual SectorLook currentLook() const = 0;
    virtual QString currentLabelText() const = 0;
    virtual std::vector<ArcLine> layoutLabel(const QString& text, double r, const QFont& font) const = 0;
    virtual void tapped() = 0;
    // Kinds without a long press take a held press as a tap.
    virtual bool hasLongPress() const { return false; }
    virtual void longPressed() { }
    // Dimmed and deaf to the pointer, e.g. a situation button in edit mode.
    virtual bool isInert() const { return false; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    std::shared_ptr<const SectorButtonContext> m_context;
    PlaybackStateCubit* m_playbackState;

private:
    // The face and label as one cached layer: its key and its drawing.
    struct FaceLayer {
        QByteArray key;
        std::function<void(QPainter&)> draw;
    };
    FaceLayer faceLayer() const;
    QByteArray shownFace(const FaceLayer& layer) const;
    double paintOpacity() const;
    void updateShownPart();

    SectorDirectionInfo m_sector;
    SectorLook m_look;
    QString m_labelText;
    ClipOutline m_outline;
    // The face and opacity last painted: a rebuild that keeps them repaints nothing.
    QByteArray m_shownFace;
    int m_buildCount = 0;
    bool m_pressing = false;
    bool m_longPressFired = false;
    std::shared_ptr<void> m_longPressTimer;
};

} // namespace sonorell
