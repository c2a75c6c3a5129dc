#pragma once

#include "common/utils/app_lifecycle_observer.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace sonorell {

class AppScope;
class EditModeState;
class ValueAnimation;
struct BoxDecoration;
template <typename State> class StateHolder;

// The music title of the top bar: a pill in which the current music (or the preset's name)
// scrolls without end like a marquee, one linear step a second so that nothing repaints per frame
// in between steps of the scroll animation.
class MusicInfoDisplay : public QWidget {
    Q_OBJECT

public:
    static constexpr double kScrollSpeed = 35;

    // The title and the edit mode it shows; either may be missing.
    struct Sources {
        const StateHolder<MusicInfoDisplayState>* info = nullptr;
        const StateHolder<EditModeState>* editMode = nullptr;
    };
    static Sources sourcesOf(const AppScope& scope);

    explicit MusicInfoDisplay(const AppScope& scope, QWidget* parent = nullptr);
    MusicInfoDisplay(Sources sources, QWidget* parent = nullptr);
    ~MusicInfoDisplay() override;

    // What the marquee repeats, its colour, style and the space left and right of each item.
    struct Content {
        QString text;
        QColor color;
        std::optional<QFont::Style> fontStyle;
        std::optional<double> fontSize;
        double padding = 0;
    };
    Content content() const;
    // The font the content is drawn in, for the window the display is in now.
    QFont textFont() const;
    // What a display of the width shows for the title and edit-mode states.
    static Content contentFor(const MusicInfoDisplayState* info, const EditModeState* editMode, double width);
    double scrollOffset() const;
    // Ticks of the timers cancelled so far.
    int countedTicks() const { return m_countedTicks; }
    bool isScrolling() const { return m_timer != nullptr; }
    AppLifecycleObserver& lifecycle() const { return *m_lifecycle; }

    static BoxDecoration pillDecoration(bool legacyPalette);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onLifecycle(AppLifecycleState state);
    void startTimer();
    void cancelTimer(bool countTicks);
    void onTick();
    void scheduleTick();

    Sources m_sources;
    AppLifecycleObserver* m_lifecycle;
    std::unique_ptr<ValueAnimation> m_scroll;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
    std::shared_ptr<void> m_timer;
    int m_timerTicks = 0;
    int m_countedTicks = 0;
};

} // namespace sonorell
