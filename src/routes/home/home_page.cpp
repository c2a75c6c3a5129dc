/*
 * Hosts the home screen and answers the back action with the first step that applies. The action
 * starts a detached handleBack, which tries going back, closing the drawer and leaving an edit
 * mode with changes, and ends after the first that fits. The user is asked about closing the
 * program when none of them does.
 */
#include "routes/home/home_page.h"

#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/page_back_action.h"
#include "core/navigation/i_back_navigator.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "routes/home/home_screen.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

HomePage::HomePage(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
{
    setObjectName(QStringLiteral("home_page"));
    // Escape reaches the page when no control inside takes it.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_screen = new HomeScreen(m_scope, this);
    column->addWidget(m_screen);
    PageBackAction::install(this, [this] { startDetached(handleBack()); });
}

QWidget* HomePage::fromLocation(const RouteLocation&, std::shared_ptr<const AppScope> scope)
{
    return new HomePage(std::move(scope));
}

// Null while the board is not built or when its scope has no edit mode, so callers have to check.
std::shared_ptr<EditModeBloc> HomePage::editMode() const
{
    const SoundboardScreen* board = m_screen->soundboardScreen();
    return board ? board->scope()->find<EditModeBloc>() : nullptr;
}

QCoro::Task<void> HomePage::handleBack()
{
    // A hidden page or a question already open swallows the action, so repeated presses do not
    // stack dialogs.
    if (!isVisible() || m_closeQuestion.isAsking()) {
        co_return;
    }
    const auto navigator = m_scope->find<IBackNavigator>();
    if (navigator && navigator->canGoBack()) {
        navigator->goBack();
        co_return;
    }
    SoundboardScaffold* scaffold = SoundboardScaffold::current();
    if (scaffold && scaffold->isDrawerOpen()) {
        scaffold->closeDrawer();
        co_return;
    }
    // Unsaved slot changes are never dropped by a back action: it leaves edit mode as edit mode's
    // cancel button does, which asks about them first.
    if (const std::shared_ptr<EditModeBloc> editMode = this->editMode();
        editMode && !editMode->isClosed() && editMode->state().isEditMode && editMode->state().isDirty()) {
        editMode->add(EditModeSet());
        co_return;
    }
    auto asked = m_closeQuestion.ask(
        this,
        [] {
            // The button callbacks need the dialog, which exists only after interrogative returns,
            // so they share a pointer that is filled in afterwards. Being a QPointer, it turns
            // null if the dialog is deleted.
            auto handle = std::make_shared<QPointer<QWidget>>();
            auto* question = AttentionDialog::interrogative(QString::fromLatin1(kCloseQuestion),
                [handle] { PopupDialogLayout::closeRouteOf(*handle, false); },
                [handle] { PopupDialogLayout::closeRouteOf(*handle, true); });
            *handle = question;
            return question;
        },
        false, m_scope);
    const std::optional<QVariant> answer = co_await std::move(asked);
    // A missing answer counts as no, and the program keeps running.
    if (answer && answer->toBool()) {
        Util::exitProcess(0);
    }
}

} // namespace sonorell
