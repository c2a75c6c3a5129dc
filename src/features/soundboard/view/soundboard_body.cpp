/*
 * Builds the board for one selection: the holders first, then a transport bar above a control
 * panel, both of which reach the holders through a scope layered on the caller's. makeHolders sets
 * m_scope and m_holders and layOut reads both, so the constructor has to run them in that order. A
 * null m_holders is the mark of a board that could not be made, and the later steps test for it.
 * Errors from the holders arrive as signals and are passed to the message presenter found in the
 * caller's scope.
 */
#include "features/soundboard/view/soundboard_body.h"

#include "common/blocs/page_view/page_view_cubit.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/i_soundboard_messages.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "features/soundboard/view/soundboard_control_panel_container_view.h"
#include "utils/bloc/bloc_base.h"
#include "utils/instance_cache/app_scope.h"

#include <QVBoxLayout>

namespace sonorell {

namespace {

// Offers a holder the body owns without handing out ownership.
template <typename T> void offer(AppScope& scope, T& holder)
{
    // The aliasing constructor with an empty owner yields a pointer with an address but no
    // reference count. The holder must therefore outlive its users, and a std::weak_ptr made from
    // such a pointer counts as expired at once.
    scope.provide(std::shared_ptr<T>(std::shared_ptr<void>(), &holder));
}

} // namespace

SoundboardBody::SoundboardBody(
    std::shared_ptr<const AppScope> scope, const SelectionManagerSelectedState& selection, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("soundboard_body"));
    makeHolders(scope, selection);
    layOut(scope);
}

// QWidget deletes its children in its own destructor, which runs after this class's members are
// gone. Left to that, the panel would outlive m_holders, so it is deleted by hand before they are
// closed.
SoundboardBody::~SoundboardBody()
{
    // The control panel's views and holders listen to the body's holders.
    delete m_controlPanel;
    m_controlPanel = nullptr;
    if (m_holders) {
        m_holders->close();
    }
}

void SoundboardBody::makeHolders(
    const std::shared_ptr<const AppScope>& parentScope, const SelectionManagerSelectedState& selection)
{
    auto scope = std::make_shared<AppScope>(parentScope);
    // Set before the early returns, so scope() is not null even for a board without holders. Both
    // pointers share one object, so whatever is offered through the mutable one below is also
    // found through m_scope.
    m_scope = scope;
    const auto app = parentScope->find<SoundboardAppInputs>();
    const auto screen = parentScope->find<SoundboardScreenInputs>();
    if (!app || !screen) {
        return;
    }
    try {
        // The control panel's page view is built anew with this body.
        if (const auto pageView = parentScope->find<PageViewCubit>()) {
            pageView->pageReload();
        }
        m_holders = std::make_unique<SoundboardBodyHolders>(selection, *app, *screen);
    } catch (...) {
        // An engine that was never created is a fault of start-up, not of this screen.
        BlocBase::reportError(std::current_exception());
        // The assignment never took place, so m_holders is still null and layOut leaves the
        // panel's area empty.
        return;
    }
    SoundboardBodyHolders& holders = *m_holders;
    offer(*scope, holders.localSelection());
    offer(*scope, holders.globalSelection());
    offer(*scope, holders.situation());
    offer(*scope, holders.situationButton());
    offer(*scope, holders.localButton());
    offer(*scope, holders.musicRepeatMode());
    offer(*scope, holders.favorite());
    offer(*scope, holders.musicSelection());
    offer(*scope, holders.soundSelection());
    offer(*scope, holders.volumeControls());
    offer(*scope, holders.combat());
    offer(*scope, holders.includeOtherUniverses());
    offer(*scope, holders.playbackControls());

    const auto messages = parentScope->find<ISoundboardMessages>();
    if (messages) {
        // Held weakly so that the connections do not keep the presenter alive; a message that
        // comes after it has gone is dropped.
        std::weak_ptr<ISoundboardMessages> target = messages;
        const auto snackBar = [target](const QString& text) {
            if (const auto shown = target.lock()) {
                shown->showSnackBar(text);
            }
        };
        connect(&holders, &SoundboardBodyHolders::localSelectionErrorShown, this, snackBar);
        connect(&holders, &SoundboardBodyHolders::mediaErrorShown, this, snackBar);
        connect(&holders, &SoundboardBodyHolders::editModeErrorShown, this, [target](const QString& text) {
            if (const auto shown = target.lock()) {
                shown->showErrorDialog(QString::fromLatin1(SoundboardBodyHolders::kEditModeErrorTitle), text);
            }
        });
    }
}

void SoundboardBody::layOut(const std::shared_ptr<const AppScope>& parentScope)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_controlPanelArea = new QWidget(this);
    m_controlPanelArea->setObjectName(QStringLiteral("control_panel_area"));
    // Without holders there is neither bar nor panel, but the area is still added, so
    // controlPanelArea() is valid either way.
    if (m_holders) {
        m_bar = new PlaybackControlsView(*m_scope);
        const auto screen = parentScope->find<SoundboardScreenInputs>();
        const bool editing = screen && screen->editMode.state().isEditMode;
        m_barMock = new IgnoreMock(m_bar, editing, this);
        if (screen) {
            IgnoreMock* mock = m_barMock;
            bindState(*m_barMock, screen->editMode,
                [mock](const EditModeState& state) { mock->setActive(state.isEditMode); });
        }
        column->addWidget(m_barMock);
        auto* fill = new QVBoxLayout(m_controlPanelArea);
        fill->setContentsMargins(0, 0, 0, 0);
        // It takes m_scope rather than parentScope, because the body's holders are offered in the
        // former alone.
        m_controlPanel = new SoundboardControlPanelContainerView(m_scope);
        fill->addWidget(m_controlPanel);
    }
    // The bar has no stretch factor, so the spare height goes to this area.
    column->addWidget(m_controlPanelArea, 9);
    updateBarHeight();
}

void SoundboardBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateBarHeight();
}

void SoundboardBody::updateBarHeight()
{
    // Null on a board without holders, which still receives resize events.
    if (m_barMock) {
        m_barMock->setMinimumHeight(ResponsiveBuilder::wouldUseSmall(this) ? kSmallBarHeight : kBarHeight);
        // The bar's own height follows the layout too.
        m_barMock->updateGeometry();
    }
}

} // namespace sonorell
