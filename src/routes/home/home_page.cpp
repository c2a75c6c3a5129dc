#include "routes/home/home_page.h"

#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "core/navigation/i_back_navigator.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "routes/home/home_screen.h"
#include "utils/instance_cache/app_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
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
}

QWidget* HomePage::fromLocation(const RouteLocation&, std::shared_ptr<const AppScope> scope)
{
    return new HomePage(std::move(scope));
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!focusWidget()) {
        setFocus();
    }
}

void HomePage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        startDetached(handleBack());
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomePage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton) {
        startDetached(handleBack());
        return;
    }
    QWidget::mousePressEvent(event);
}

std::shared_ptr<EditModeBloc> HomePage::editMode() const
{
    const SoundboardScreen* board = m_screen->soundboardScreen();
    return board ? board->scope()->find<EditModeBloc>() : nullptr;
}

QCoro::Task<void> HomePage::handleBack()
{
    if (!isVisible() || m_asking) {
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
    QPointer<HomePage> self(this);
    m_asking = true;
    auto handle = std::make_shared<QPointer<QWidget>>();
    auto* question = AttentionDialog::interrogative(
        QString::fromLatin1(kCloseQuestion), [handle] { PopupDialogLayout::closeRouteOf(*handle, false); },
        [handle] { PopupDialogLayout::closeRouteOf(*handle, true); });
    *handle = question;
    auto asked = PopupDialogLayout::open(this, question, false, m_scope);
    const std::optional<QVariant> answer = co_await std::move(asked);
    if (self) {
        m_asking = false;
    }
    if (answer && answer->toBool()) {
        Util::exitProcess(0);
    }
}

} // namespace sonorell
