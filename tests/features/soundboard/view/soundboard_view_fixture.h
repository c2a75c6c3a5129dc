#pragma once

#include "support/log_capture.h"
#include "support/stack_fixture.h"
#include "support/virtual_timers.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "utils/instance_cache/app_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace sonorell::testing {

// A holder owned elsewhere, offered through a scope.
template <typename T> std::shared_ptr<T> unowned(T& holder)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &holder);
}

// The volume holder on the stand-in's four stacks, the snapshot store on preferences in a temp
// folder, and a scope that offers both as the control panel does.
class SoundboardViewFixture : public StackFixture {
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        waitForTask(m_preferences.load());
        for (const char* symbol : { "Music", "locals", "Globals", "Sounds" }) {
            createStack(QString::fromLatin1(symbol));
        }
    }

    void TearDown() override
    {
        if (m_volumes) {
            m_volumes->close();
        }
        tests::drainEvents();
        m_volumes.reset();
        StackFixture::TearDown();
    }

    // The holder starts from `held`; the store holds `stored`, so what a view records shows.
    void make(RecoverSnapshot held, RecoverSnapshot stored = {})
    {
        waitForTask(m_recover.store(stored));
        const std::shared_ptr<const IClock> clock(std::shared_ptr<void>(), &m_timers);
        m_volumes = std::make_shared<VolumeControlsBloc>(
            *m_factory, AppPlaybackConfig::defaults(), held, m_scenes, clock, m_timers);
        m_scope = std::make_shared<AppScope>();
        m_scope->provide<VolumeControlsBloc>(m_volumes);
        m_scope->provide<RecoverService>(unowned(m_recover));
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

    tests::VirtualTimers m_timers;
    QTemporaryDir m_folder;
    Preferences m_preferences { m_folder.filePath(QStringLiteral("prefs.json")) };
    RecoverService m_recover;
    SceneStateSource m_scenes;
    std::shared_ptr<VolumeControlsBloc> m_volumes;
    std::shared_ptr<AppScope> m_scope;
};

} // namespace sonorell::testing
