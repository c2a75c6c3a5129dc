#pragma once

#include "features/soundboard/blocs/playback_controls/playback_controls_state.h"
#include "features/soundboard/view/play_button_glow_painter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sonorell {

class AppScope;
class AudioServiceBloc;
class SkinBloc;
class ValueAnimation;
template <typename State> class StateHolder;

// The play button of the transport bar: an image button that starts and pauses the whole
// soundboard, over a blurred accent disc and, while playing, a glow that pulses with the scene's
// intensity and takes its colour from the mood. The disc and the glow are layers of their own,
// siblings placed under the button in its parent, because the glow spills over the neighbouring
// buttons and must not take their clicks.
class PlaybackControlsPlayButton : public QWidget {
    Q_OBJECT

public:
    // What the button follows and whom it tells; any may be missing.
    struct Sources {
        const StateHolder<PlaybackControlsStates>* transport = nullptr;
        AudioServiceBloc* audioService = nullptr;
        const SkinBloc* skin = nullptr;
    };
    // The transport, media session and skin holders of the scope.
    static Sources sourcesOf(const AppScope& scope);

    // `parent` holds the two layers and must be given.
    PlaybackControlsPlayButton(const AppScope& scope, QWidget* parent);
    PlaybackControlsPlayButton(Sources sources, QWidget* parent);
    ~PlaybackControlsPlayButton() override;

    QSize sizeHint() const override;

    bool isPlaying() const { return m_isPlaying; }
    bool isPulseRising() const { return m_pulseRising; }
    // The pulse's raw progress and its value through the rising or falling curve.
    double pulseProgress() const;
    double curvedPulse() const;
    std::chrono::milliseconds pulseDuration() const;
    // Between the first (0) and the second (1) accent colour.
    double colorPosition() const;
    QColor glowColor() const;
    PlayButtonGlowInput glowInput() const;
    QString imagePath() const;
    double buttonSide() const;
    // The base disc's inset from the button's square.
    double discInset() const;
    // Whether the glow layer is drawn at all (the pulsating setting).
    bool showsGlow() const;
    QWidget* glowLayer() const;
    // The glow reaches beyond a low bar: the part outside the button's parent is painted in a
    // layer of `host`, an ancestor, lying under all of the host's children. Null until set.
    void setOverflowHost(QWidget* host);
    QWidget* overflowGlowLayer() const;
    QWidget* discLayer() const;
    // The images both states would show under the current palette.
    static QString playingImage(bool playing, bool legacyPalette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class GlowLayer;
    class DiscLayer;

    void onState(const PlaybackControlsStates& state);
    void startPulse(double target);
    void onPulseDone();
    void refresh();
    void placeLayers();
    void preloadImages();

    QPointer<AudioServiceBloc> m_audioService;
    QPointer<GlowLayer> m_glow;
    QPointer<GlowLayer> m_overflow;
    QPointer<QWidget> m_overflowHost;
    QPointer<DiscLayer> m_disc;
    std::unique_ptr<ValueAnimation> m_pulse;
    std::unique_ptr<ValueAnimation> m_color;
    double m_colorStart = 0.5;
    double m_colorTarget = 0.5;
    int m_lastMood = 1;
    double m_intensity = 0.5;
    bool m_pulseRising = true;
    // The image the last paint showed: a state that keeps it asks for no paint.
    QString m_paintedPath;
    bool m_isPlaying = false;
    bool m_pressed = false;
};

} // namespace sonorell
