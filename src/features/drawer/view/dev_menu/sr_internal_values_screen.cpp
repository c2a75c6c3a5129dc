/*
 * Builds a three-tab page that brings together the internal values screen and two instances of the
 * same key-value editor, one over the preference store and one over the persistent store. Each
 * store is looked up in the scope first, with its process-wide instance as the fallback. The
 * editors load their own entries when constructed, so this page merely wires and shows them.
 */
#include "features/drawer/view/dev_menu/sr_internal_values_screen.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "common/widgets/tabs/my_tab_view.h"
#include "features/drawer/utils/sr_provider_persistent_data.h"
#include "features/drawer/utils/sr_shared_preferences_data.h"
#include "features/drawer/view/dev_menu/internal_values_screen.h"
#include "features/drawer/view/dev_menu/sr_simple_map_dev_screen.h"
#include "utils/instance_cache/app_scope.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/time/timeout_scheduler.h"

namespace sonorell {

namespace {

constexpr QSize kMinimumSize { 420, 640 };

// The local pointer ends on return, so the reference is valid only while another owner keeps the
// store.
PersistentStorage& storageOf(const std::shared_ptr<const AppScope>& scope)
{
    const std::shared_ptr<PersistentStorage> storage = scope ? scope->find<PersistentStorage>() : nullptr;
    return storage ? *storage : PersistentStorage::instance();
}

Preferences& preferencesOf(const std::shared_ptr<const AppScope>& scope)
{
    const std::shared_ptr<Preferences> preferences = scope ? scope->find<Preferences>() : nullptr;
    return preferences ? *preferences : Preferences::instance();
}

} // namespace

SRInternalValuesScreen::SRInternalValuesScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : PageScaffold(
        QStringLiteral("Internals Values"), QStringLiteral("menu_dev_internal_values_close_key"), parent)
{
    setObjectName(QStringLiteral("sr_internal_values_screen"));
    // May stay null: the map editors then use the default timeout scheduler.
    const std::shared_ptr<ITimeoutScheduler> scheduler = scope ? scope->find<ITimeoutScheduler>() : nullptr;
    m_values = new InternalValuesScreen(scope);
    m_preferences = new SRSimpleMapDevScreen(
        std::make_shared<SRSharedPreferencesData>(preferencesOf(scope)), scheduler);
    m_secureStore
        = new SRSimpleMapDevScreen(std::make_shared<SRProviderPersistentData>(storageOf(scope)), scheduler);
    // Icons and pages are paired by position, so both lists must keep the same order and length.
    m_tabs = new MyTabView(
        { QStringLiteral("engineering"), QStringLiteral("person"), QStringLiteral("storage") },
        { m_values, m_preferences, m_secureStore });
    m_tabs->tabBar()->setGlyphTabs(true);
    setBody(m_tabs);
}

QCoro::Task<void> SRInternalValuesScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto* screen = new SRInternalValuesScreen(scope);
    screen->setMinimumSize(kMinimumSize);
    // The minimum size is set before this call, so the popup is laid out with it from the start.
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

} // namespace sonorell
