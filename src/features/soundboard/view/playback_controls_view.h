#pragma once

#include "features/soundboard/view/playback_controls_play_button.h"

#include <QPointer>
#include <QWidget>

namespace sonorell {

class AppScope;
class RoundRaisedButton;

// The transport bar: like, previous, play, skip and repeat across the full width.
class PlaybackControlsView : public QWidget {
    Q_OBJECT

public:
    explicit PlaybackControlsView(const AppScope& scope, QWidget* parent = nullptr);
    // The play button follows the given holders instead of the scope's.
    PlaybackControlsView(
        const AppScope& scope, PlaybackControlsPlayButton::Sources playSources, QWidget* parent = nullptr);

    PlaybackControlsPlayButton* playButton() const { return m_play; }
    RoundRaisedButton* previousButton() const { return m_previous; }
    RoundRaisedButton* nextButton() const { return m_next; }
    RoundRaisedButton* favoriteButton() const { return m_favorite; }
    RoundRaisedButton* repeatButton() const { return m_repeat; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeChildren();

    RoundRaisedButton* m_favorite;
    RoundRaisedButton* m_previous;
    RoundRaisedButton* m_next;
    RoundRaisedButton* m_repeat;
    PlaybackControlsPlayButton* m_play;
};

} // namespace sonorell
