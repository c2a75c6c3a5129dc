#pragma once

// The home page behind the real router in a shown window, over the application harness: the root
// scope's holders, the loopback back end with an empty catalogue (update runs end by themselves),
// a universe "Sea" with the preset "Harbour" in the encrypted database, and virtual time. The
// content update route is a recording page; errors to present go to recording dialogs, and the
// app starts are counted by a fresh rate-prompt service per test.

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/data_providers/user/db_user_data_provider.h"
#include "common/exception_handling/presentation/exception_presentation.h"
#include "common/models/user/user_factory.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/user/user_repository.h"
#include "common/services/rate_prompt/rate_prompt_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/global_data/global_data.h"
#include "core/global_data/intent_data.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "routes/home/home_page.h"
#include "routes/home/home_screen.h"
#include "app/view/sr_router.h"
#include "support/app_harness.h"
#include "sea_board_records.h"
#include "support/recording_exit.h"
#include "support/recording_navigator.h"
#include "support/reported_errors.h"
#include "support/usage_recorder.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/service_locator/service_locator.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sonorell::tests {

// Takes the errors the home screen presents and closes each at once.
class RecordingExceptionDialogs final : public IExceptionDialogs {
public:
    QCoro::Task<void> showSevereErrorDialog(const SRExceptionData& data) override
    {
        shown << data.message;
        co_return;
    }
    QCoro::Task<DevChoice> showDevErrorDialog(const SRExceptionData& data) override
    {
        shown << data.message;
        co_return DevChoice::ok;
    }
    QStringList shown;
};

class HomeFixture : public ::testing::Test {
public:
    explicit HomeFixture(EnvironmentKey environment = EnvironmentKey::production)
        : HomeFixture(AppHarness::Options { environment })
    {
    }
    explicit HomeFixture(AppHarness::Options options)
        : harness(std::move(options))
    {
        UsageTracker::instance().registerApplication(usage);
    }
    ~HomeFixture() override
    {
        // The page goes first: a banner dialog closed under it would open again.
        if (router) {
            router->dispose();
        }
        router.reset();
        drainDialogEvents();
        ModalLayer* layer = ModalLayer::of(&window);
        while (layer->routeCount() > 0) {
            layer->topRoute()->close();
            drainDialogEvents();
        }
        GlobalData::instance().general.relocationSourceNotDeleted = false;
        harness.stop();
    }

    // Starts the program with the content in the database; `beforeRoot` changes the profile
    // before the root scope is built, `options` the harness.
    void start(const std::function<void()>& beforeRoot = nullptr)
    {
        harness.startUp();
        DbUniverseDataProvider universes;
        waitForTask(universes.create(QStringLiteral("u-sea"), sea));
        DbPresetDataDataprovider presets;
        waitForTask(presets.create(harbour.uuid().uuid(), harbour));
        if (beforeRoot) {
            beforeRoot();
        }
        harness.buildRoot();
        harness.serveEmptyCatalogue();
        makeRouter();
    }

    // Automatic checks off: the opening moves the idle phase to completed and stays home.
    static void autoCheckOff(AppHarness& harness)
    {
        waitForTask(harness.storage().writeBool(PersistentStorageKeys::autoContentUpdateCheckEnabled, false));
    }
    void startQuiet()
    {
        start([this] { autoCheckOff(harness); });
    }

    void makeRouter()
    {
        window.resize(1000, 700);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto scope = harness.childScope();
        scope->provide(ratePrompt);
        scope->provide<IExceptionDialogs>(exceptionDialogs);
        router = SRRouter::create(scope, intent);
        SRRouter::registerBuiltIns();
        router->registerRoute(QString::fromLatin1(RouteRules::kSplash),
            [](const RouteLocation&, std::shared_ptr<const AppScope>) { return new QLabel(); });
        router->registerRoute(QString::fromLatin1(RouteRules::kContentUpdate),
            [this](const RouteLocation& location, std::shared_ptr<const AppScope>) {
                visits << location.text();
                return new QLabel(location.text());
            });
        column->addWidget(router.get());
        window.show();
        router->start();
    }

    // Goes to "/" and lets the opening sequence run to its end (or the page leave).
    HomePage* openHome()
    {
        router->go(QString::fromLatin1(RouteRules::kHome));
        page = qobject_cast<HomePage*>(router->page());
        // Virtual time moves on: the banner wait of the opening runs on it.
        for (int i = 0; i < 80 && page && !page->screen()->isOpeningDone(); ++i) {
            harness.advance(std::chrono::milliseconds(100));
        }
        harness.settle();
        return page;
    }
    HomeScreen* screen() const { return page ? page->screen() : nullptr; }
    SoundboardScaffold* scaffold() const { return screen()->soundboardScreen()->scaffold(); }
    ModalLayer* layer() { return ModalLayer::of(&window); }
    ModalRoute* top() { return layer()->topRoute(); }

    // The anonymous user, signed in.
    void signIn()
    {
        const auto user = harness.get<UserBloc>();
        user->add(UserInitiated());
        ASSERT_TRUE(
            harness.runUntil([&user] { return std::holds_alternative<UserLoggedInState>(user->state()); }));
    }

    // The preset "Harbour" of "Sea" on the soundboard.
    void selectHarbour()
    {
        const auto selection = harness.get<SelectionManagerBloc>();
        selection->add(SelectionManagerSelectEvent(sea, Preset(harbour), false));
        for (int i = 0; i < 50 && !std::holds_alternative<SelectionManagerSelectedState>(selection->state());
             ++i) {
            harness.advance(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(std::holds_alternative<SelectionManagerSelectedState>(selection->state()));
    }

    // The update phase moved from idle to completed, as a start with automatic checks off does.
    void completePhase()
    {
        const auto orchestration = harness.get<UpdateOrchestrationBloc>();
        orchestration->add(ResetOrchestrationPhaseEvent());
        ASSERT_TRUE(harness.runUntil(
            [&orchestration] { return orchestration->phase() == UpdateOrchestrationPhase::completed; }));
    }

    // Demo mode as a restart finds it: on, with the anonymous user from before it.
    void storeDemoModeOn()
    {
        const auto factory = ServiceLocator::instance().get<UserFactory>();
        UserRepository users(std::make_shared<DbUserDataProvider>(harness.timers()), factory);
        waitForTask(users.addUser(factory->createAnonymousUser()));
        waitForTask(harness.storage().writeBool(PersistentStorageKeys::demoModeCubitState, true));
        waitForTask(harness.storage().writeString(
            PersistentStorageKeys::preDemoUserCubitUserId, QStringLiteral("u-1")));
    }

    int logged(const QString& text) const
    {
        return static_cast<int>(errors.capture.messagesContaining(text).size());
    }

    const Universe sea = seaUniverseRecord();
    const PresetData harbour = harbourPresetRecord();
    ReportedErrors errors { true };
    AppHarness harness;
    RecordingExit& exit = harness.exits();
    std::shared_ptr<RatePromptService> ratePrompt = std::make_shared<RatePromptService>();
    std::shared_ptr<RecordingExceptionDialogs> exceptionDialogs
        = std::make_shared<RecordingExceptionDialogs>();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    IntentData intent;
    QWidget window;
    std::shared_ptr<SRRouter> router;
    QPointer<HomePage> page;
    QStringList visits;
};

} // namespace sonorell::tests
