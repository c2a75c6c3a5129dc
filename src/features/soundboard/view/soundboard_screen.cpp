/*
 * Assembles the main screen: it makes the state holders, publishes them in a scope built on the
 * application's, and hands that scope to the scaffold, which fills the whole widget. The order in
 * the constructor matters, because edit mode needs its dialogs, the scope needs the finished
 * holders, and both the error refresh and the scaffold need the scope. Destruction runs the other
 * way: scaffold, then scope, then holders.
 */
#include "features/soundboard/view/soundboard_screen.h"

#include "common/blocs/exception_occurred_cubit.h"
#include "common/blocs/page_view/page_view_cubit.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "common/utils/app_lifecycle_observer.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/edit_mode/i_edit_mode_dialogs.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/dialogs/edit_mode_dialogs.h"
#include "features/soundboard/view/soundboard_messages.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "utils/instance_cache/app_scope.h"

#include <stdexcept>

namespace sonorell {

// Members are destroyed in reverse order, so edit mode's share is dropped before that of the
// dialogs, which it receives without ownership.
struct SoundboardScreen::Holders {
    std::shared_ptr<PageViewCubit> pageView = std::make_shared<PageViewCubit>();
    std::shared_ptr<IEditModeDialogs> editModeDialogs;
    std::shared_ptr<EditModeBloc> editMode;
    std::shared_ptr<SoundPlaybackSelectionCubit> soundPlaybackSelection
        = std::make_shared<SoundPlaybackSelectionCubit>();
    std::shared_ptr<CurrentPlayingSoundListCubit> currentPlayingSoundList
        = std::make_shared<CurrentPlayingSoundListCubit>();
    std::shared_ptr<MusicInfoDisplayBloc> musicInfoDisplay = std::make_shared<MusicInfoDisplayBloc>();

    // The scope shares these objects and scope() hands it out, so they may outlive this struct;
    // close() is therefore called here rather than left to the last owner. Edit mode is still null
    // if the constructor throws before making it, hence the check.
    ~Holders()
    {
        musicInfoDisplay->close();
        currentPlayingSoundList->close();
        soundPlaybackSelection->close();
        if (editMode) {
            editMode->close();
        }
        pageView->close();
    }
};

SoundboardScreen::SoundboardScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_holders(std::make_unique<Holders>())
{
    setObjectName(QStringLiteral("soundboard_screen"));
    const AppScope& app = *scope;
    // Edit mode's questions and the soundboard's errors are shown over this screen unless the
    // application hands in its own.
    m_holders->editModeDialogs = app.find<IEditModeDialogs>();
    if (!m_holders->editModeDialogs) {
        m_holders->editModeDialogs = std::make_shared<EditModeDialogs>(this);
    }
    m_holders->editMode
        = std::make_shared<EditModeBloc>(app.get<IAliasRepository>(), *app.get<SelectionManagerBloc>(),
            *app.get<PresetBloc>(), *m_holders->editModeDialogs, app.get<ISceneRepository>());

    // The given scope is const, so the screen's additions go into a new one.
    auto own = std::make_shared<AppScope>(scope);
    if (!app.find<ISoundboardMessages>()) {
        own->provide<ISoundboardMessages>(std::make_shared<SoundboardMessages>(this));
    }
    own->provide(m_holders->pageView);
    own->provide(m_holders->editMode);
    own->provide(m_holders->soundPlaybackSelection);
    own->provide(m_holders->currentPlayingSoundList);
    own->provide(m_holders->musicInfoDisplay);
    own->provide(std::make_shared<SoundboardScreenInputs>(
        SoundboardScreenInputs { *m_holders->editMode, *m_holders->soundPlaybackSelection,
            *m_holders->currentPlayingSoundList, *m_holders->musicInfoDisplay }));
    // Set before refreshErrors(), which dereferences it.
    m_scope = own;

    // The audio shutdown on quitting is the application's, so that it runs whatever page is shown.
    m_lifecycle = new AppLifecycleObserver(AppLifecycleObserver::Callbacks {}, this);
    refreshErrors();
    m_scaffold = new SoundboardScaffold(m_scope, this);
}

// As a child widget the scaffold would otherwise be deleted by the QWidget destructor, which runs
// only after m_scope and m_holders are gone.
SoundboardScreen::~SoundboardScreen()
{
    // The scaffold and its body go before the holders they read.
    delete m_scaffold;
}

// Does nothing when the scope has no error cubit. It runs once during construction and again on
// each show event.
void SoundboardScreen::refreshErrors()
{
    if (const auto errors = m_scope->find<SRExceptionOccurredCubit>()) {
        errors->refresh();
    }
}

void SoundboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshErrors();
}

void SoundboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the scaffold, so it gets its size only here.
    m_scaffold->setGeometry(rect());
}

} // namespace sonorell
