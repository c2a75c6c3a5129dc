#pragma once

#include "soundboard_buttons/sector_button_fixture.h"
#include "support/virtual_animation_clock.h"

#include "common/blocs/page_view/page_view_cubit.h"
#include "common/blocs/universe/universe_state.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/buttons/button_base.h"
#include "common/widgets/painting/row_fill.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_event.h"
#include "features/soundboard/view/soundboard_body.h"
#include "features/soundboard/view/soundboard_control_panel_container_view.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "utils/bloc/bloc.h"
#include "utils/instance_cache/app_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace sonorell::testing {

// A window that fills its background the way the soundboard's scaffold fills its own, in the
// palette's window colour.
class BoardWindow : public QWidget {
public:
    BoardWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        fillOpaqueRows(painter, rect(), palette().window());
    }
};

template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// The real soundboard body with its control panel over the installed board, with the real
// edit-mode and universe holders, in a window of the test's size; every added event and usage
// event is recorded.
class ControlPanelFixture : public SectorButtonFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        SectorButtonFixture::TearDown();
    }

    std::shared_ptr<AppScope> makeScope()
    {
        auto scope = std::make_shared<AppScope>();
        scope->provide(std::make_shared<SoundboardAppInputs>(appInputs()));
        scope->provide(
            std::make_shared<SoundboardScreenInputs>(SoundboardScreenInputs { .editMode = *m_editModeBloc,
                .soundPlaybackSelection = m_soundPlaybackSelection,
                .currentPlayingSoundList = m_currentPlayingSoundList,
                .musicInfoDisplay = m_musicInfoDisplay }));
        scope->provide(borrowed(*m_assetMetadata));
        scope->provide(borrowed(*m_audioService));
        scope->provide(m_pageView);
        scope->provide(borrowed(m_soundPlaybackSelection));
        scope->provide(borrowed(m_currentPlayingSoundList));
        scope->provide(m_editModeBloc);
        scope->provide(m_universe);
        if (m_extraScope) {
            m_extraScope(*scope);
        }
        scope->provide<IAssetFileManager>(m_assets);
        return scope;
    }

    // The body as the scaffold mounts it, in a shown window of the size.
    SoundboardControlPanelContainerView& show(QSize window)
    {
        m_window.reset();
        m_window = std::make_unique<BoardWindow>();
        m_window->resize(window);
        RecoverSnapshot snapshot;
        snapshot.universeId = soundboard::kUniverseId;
        snapshot.presetId = soundboard::kPresetId;
        m_board = new SoundboardBody(makeScope(),
            SelectionManagerSelectedState(m_preset.universe(), m_preset, snapshot), m_window.get());
        m_board->setGeometry(QRect(QPoint(0, 0), window));
        m_window->show();
        m_window->repaint();
        tests::drainEvents();
        tests::drainEvents();
        return *m_board->controlPanel();
    }

    SoundboardControlPanelContainerView& panel() const { return *m_board->controlPanel(); }
    SoundboardBodyHolders& holders() const { return *m_board->holders(); }

    SoundboardControlPanelLayoutView& page(int index) const
    {
        ControlPanelPageView* pages = panel().pageView();
        return *(index == 0 ? pages->locationsPage() : pages->soundsPage())->current();
    }

    void toggleEditMode()
    {
        m_editModeBloc->add(EditModeSet());
        tests::drainEvents();
    }

    // Presses and releases whatever the pointer would hit at the widget's point, as the
    // application's own delivery does: dimmed controls let the press through to what lies below.
    void clickAt(QWidget& widget, QPoint point)
    {
        const QPoint inWindow = widget.mapTo(m_window.get(), point);
        QWidget* target = m_window->childAt(inWindow);
        if (target == nullptr) {
            target = m_window.get();
        }
        const QPoint local = target->mapFrom(m_window.get(), inWindow);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        tests::drainEvents();
        QTest::mouseRelease(target, Qt::LeftButton, {}, local);
        tests::drainEvents();
    }

    void press(ButtonBase& button) { clickAt(button, button.bodyRect().center().toPoint()); }

    int added(const QString& entry) const { return m_added->count(entry); }

    // Lets animations run to their end.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            m_animation.advance(std::chrono::milliseconds(50));
            tests::drainEvents();
        }
    }

    // Page turns and slides run on virtual time; the page holder's controller is made on it too.
    tests::VirtualAnimationClock m_animation;
    std::shared_ptr<PageViewCubit> m_pageView = std::make_shared<PageViewCubit>();
    std::unique_ptr<QWidget> m_window;
    SoundboardBody* m_board = nullptr;
    // What a test adds to the application's offer.
    std::function<void(AppScope&)> m_extraScope;
};

} // namespace sonorell::testing
