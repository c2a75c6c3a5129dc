#pragma once

#include "common/blocs/update_orchestration_fixture.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/demo_mode/i_demo_link_parser.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/text_button_base.h"
#include "common/utils/asset_resources.h"
#include "core/navigation/i_navigator.h"
#include "core/startup/miscellaneous_startup.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/memory_secure_store.h"
#include "support/offscreen_render.h"
#include "support/recording_exit.h"
#include "support/recording_navigator.h"
#include "support/usage_recorder.h"
#include "utils/instance_cache/app_scope.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

// Lists readable in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "[" << list.join(QStringLiteral(" | ")).toStdString() << "]";
}

namespace sonorell::tests {

// Demo links carry no choices here.
class NoDemoChoices final : public IDemoLinkParser {
public:
    DemoLinkParseResult parse(const QString& /*linkText*/) override { return {}; }
};

// A shared handle on an object the fixture owns.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(&object, [](T*) {});
}

// The update pages over the real orchestration, download holder, download service and content
// host, the scripted install queue, a real start-up holder over preferences in a temp folder,
// a recording navigator and the recorded process exit. Pages go into a shown window.
class ContentUpdatePagesTest : public UpdateOrchestrationFixture {
public:
    ContentUpdatePagesTest()
    {
        waitForTask(preferences->load());
        // The logo's picture, as the start-up loads it.
        initAssetResources();
        QFile icon(QString::fromLatin1(MiscellaneousStartup::kLauncherIconPath));
        EXPECT_TRUE(icon.open(QIODevice::ReadOnly));
        MiscellaneousStartup::launcherIcon = icon.readAll();
        UsageTracker::instance().registerApplication(usage);
        ServiceLocator::instance().registerSingleton<IOrrinAssetMetadataService>(metadata);
        scope->provide<DownloadBloc>(borrowed(*downloadBloc));
        scope->provide<InstallQueue>(borrowed<InstallQueue>(installs));
        scope->provide<UpdateOrchestrationBloc>(borrowed(*bloc));
        scope->provide<StartupCubit>(startup);
        scope->provide<INavigator>(navigator);
        scope->provide<DownloadService>(downloadService);
        window.resize(480, 760);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    ~ContentUpdatePagesTest() override
    {
        delete page;
        drainDialogEvents();
        demo.reset();
        // The holders the scope offers go while the event loop still runs, so that their
        // transfers end before the download side does.
        scope.reset();
        drainDialogEvents();
        Preferences::resetInstanceForTesting();
    }

    // Shows the page in the window, in place of the one before.
    template <typename Page> Page* show(Page* next)
    {
        delete page;
        page = next;
        window.layout()->addWidget(next);
        drainDialogEvents();
        return next;
    }

    // The start-up check over the database, with the flag stored beforehand unless none.
    void startUp(std::optional<bool> installedOnce)
    {
        if (installedOnce) {
            waitForTask(preferences->setHasInstalledOnce(*installedOnce));
        }
        waitForTask(startup->checkDatabaseIsEmpty());
    }

    void enableDemo()
    {
        demo = std::make_unique<DemoModeBloc>(downloadService, std::make_shared<DbPresetDataDataprovider>(),
            demoStorage, std::make_shared<NoDemoChoices>());
        demo->add(DemoEnableRequested(gm(), QUrl(QStringLiteral("sonorell://demo"))));
        ASSERT_TRUE(runUntil([this] { return std::holds_alternative<DemoEnabled>(demo->state()); }));
        scope->provide<DemoModeBloc>(borrowed(*demo));
    }

    // Runs the orchestration up to the download confirmation of these packages.
    DownloadCandidates confirm(
        const QList<Package>& packages, std::optional<qint64> totalBytes = std::nullopt)
    {
        const DownloadCandidates plan = candidates(packages);
        std::shared_ptr<const AssetSyncPlanResult> result = planOf(plan);
        if (totalBytes) {
            result->plan->totalBytes = *totalBytes;
        }
        bloc->add(StartUpdateOrchestrationEvent(result));
        EXPECT_TRUE(reach(UpdateOrchestrationPhase::download));
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
        return plan;
    }

    // The texts of the visible labels below the root, in layout order.
    static QStringList texts(QWidget* root)
    {
        QStringList all;
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (label->isVisibleTo(root) && !label->text().isEmpty()) {
                all << label->text();
            }
        }
        return all;
    }
    static bool showsText(QWidget* root, const QString& text) { return texts(root).contains(text); }

    QStringList visibleButtons() const
    {
        QStringList labels;
        for (TextButtonBase* button : window.findChildren<TextButtonBase*>()) {
            if (button->isVisibleTo(&window)) {
                labels << button->label();
            }
        }
        return labels;
    }

    void gallery(const QString& name)
    {
        drainDialogEvents();
        saveToGallery(renderWidget(window, window.size(), 1, MainColors::dark),
            QStringLiteral("content_update_") + name);
    }

    DeveloperMode developer;
    QTemporaryDir preferencesFolder;
    std::unique_ptr<Preferences> preferences
        = std::make_unique<Preferences>(preferencesFolder.filePath(QStringLiteral("prefs.json")));
    std::shared_ptr<StartupCubit> startup = std::make_shared<StartupCubit>(
        std::make_shared<DbConfigurationDataProvider>(), ServiceLocator::instance().get<Db>());
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    InstalledRecordingExit exits;
    PersistentStorage demoStorage { std::make_shared<MemorySecureStore>() };
    std::unique_ptr<DemoModeBloc> demo;
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    QWidget window;
    QPointer<QWidget> page;
};

} // namespace sonorell::tests
