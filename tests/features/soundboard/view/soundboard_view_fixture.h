#pragma once

#include "support/soundboard_fixture.h"

#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/utils/slider_value_forwarder.h"
#include "utils/instance_cache/app_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <optional>

namespace sonorell::testing {

// A holder owned elsewhere, offered through a scope.
template <typename T> std::shared_ptr<T> unowned(T& holder)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &holder);
}

// The soundboard body on the stand-in, offered through a scope as the soundboard screen does,
// and a child scope with the intensity and mood holders and their forwarder, seeded from the
// transport's state as the control panel makes them.
class SoundboardViewFixture : public SoundboardFixture {
protected:
    void TearDown() override
    {
        m_forwarder.reset();
        m_scope.reset();
        if (m_intensity) {
            m_intensity->close();
            m_mood->close();
        }
        tests::drainEvents();
        SoundboardFixture::TearDown();
    }

    // The body starts from `held`; the store then holds `stored`, so what a view records shows.
    void make(RecoverSnapshot held, std::optional<RecoverSnapshot> stored = std::nullopt)
    {
        m_forwarder.reset();
        SoundboardBodyHolders& body = mountBody(held);
        if (stored) {
            stored->universeId = soundboard::kUniverseId;
            stored->presetId = soundboard::kPresetId;
            waitForTask(m_recover.store(*stored));
        }
        m_volumes = &body.volumeControls();
        auto board = std::make_shared<AppScope>();
        board->provide<VolumeControlsBloc>(unowned(body.volumeControls()));
        board->provide<LocalSelectionBloc>(unowned(body.localSelection()));
        board->provide<PlaybackControlsBloc>(unowned(body.playbackControls()));
        board->provide<GlobalSelectionBloc>(unowned(body.globalSelection()));
        board->provide<SituationCubit>(unowned(body.situation()));
        board->provide<RecoverService>(unowned(m_recover));
        const PlaybackControlsState& transport = playbackControlsFields(body.playbackControls().state());
        m_intensity = std::make_shared<IntensityCubit>(m_scenes, transport.intensity);
        m_mood = std::make_shared<MoodCubit>(m_scenes, transport.mood);
        m_scope = std::make_shared<AppScope>(board);
        m_scope->provide<IntensityCubit>(m_intensity);
        m_scope->provide<MoodCubit>(m_mood);
        m_forwarder = std::make_unique<SliderValueForwarder>(
            *m_intensity, *m_mood, body.playbackControls(), body.localSelection());
        tests::drainEvents();
    }

    RecoverSnapshot stored() { return waitForTask(m_recover.snapshot()); }

    static void mouse(QWidget& widget, QEvent::Type type, QPointF position)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, widget.mapToGlobal(position), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    // Shows the widget and lets its first frame and what runs after it happen.
    static void firstFrame(QWidget& widget)
    {
        widget.show();
        widget.repaint();
        tests::drainEvents();
        tests::drainEvents();
    }

    VolumeControlsBloc* m_volumes = nullptr;
    std::shared_ptr<IntensityCubit> m_intensity;
    std::shared_ptr<MoodCubit> m_mood;
    std::unique_ptr<SliderValueForwarder> m_forwarder;
    std::shared_ptr<AppScope> m_scope;
};

} // namespace sonorell::testing
