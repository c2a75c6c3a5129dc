// The developer menu's deletion of private content without a screen: private content installed
// through the private install queue goes with its files, and the alias repository's cached lists
// no longer hold it.
#include "support/app_harness.h"
#include "support/log_capture.h"
#include "support/private_package.h"

#include "common/blocs/install/local_install_bloc.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/local_service/local_service.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "features/drawer/blocs/dev_menu/delete_private_assets_workflow.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Runs against the harness's real services in three stages: install one private sound, fill the
// cached list, then delete and compare. Both checks on the result are made before and after, so a
// pass means that the deletion changed them.
TEST(DeletePrivateAssetsWorkflowTest, PrivateAssetsGoWithTheirFilesAndTheCachedListsAreReadAgain)
{
    InitialisedLogCapture log { true };
    AppHarness harness({ .withBannerHost = false });
    harness.start();
    const std::shared_ptr<LocalService> local = harness.get<LocalService>();
    // The zip has to lie in the private install folder before collectPrivateInstallZips runs, as
    // the start event carries only what that call found.
    privatePackage(ReadyPackage::Kind::sound, { { QStringLiteral("P-SOUND") } })
        .build()
        .writeZip(local->getPrivateInstallFolderPath() + QStringLiteral("/sound.zip"));
    const std::shared_ptr<LocalInstallBloc> install = harness.get<LocalInstallBloc>();
    install->add(LocalStartInstallationEvent(local->collectPrivateInstallZips()));
    ASSERT_TRUE(harness.runUntil([&] { return install->state().phase() == InstallPhase::completed; }));
    install->add(LocalFinishInstallationEvent());
    harness.settle();
    // As the private install screen leaves: the cached list holds the private sound.
    const std::shared_ptr<IAliasRepository> aliases = harness.get<IAliasRepository>();
    waitForTask(aliases->getAllSoundAliases());
    const auto holdsPrivateSound = [&] {
        const auto& sounds = aliases->soundAliases();
        return std::any_of(sounds.cbegin(), sounds.cend(), [](const auto& alias) {
            return alias.aliasModel().aliasProductionCode() == QLatin1String("P-SOUND");
        });
    };
    const QDir privateFolder(GlobalData::instance().filePaths.contentPath + QStringLiteral("/private"));
    // Counts only the folders directly below the private folder; loose files there would not show
    // up.
    const auto privateFiles
        = [&] { return privateFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    // Without these two checks an empty list or a missing folder would let the later ones pass for
    // nothing.
    ASSERT_TRUE(holdsPrivateSound());
    ASSERT_GT(privateFiles(), 0);

    bool done = false;
    // The lambda captures nothing on purpose: it is a temporary that ends with this statement,
    // while the coroutine may still be suspended. The workflow is held by the parameter's own
    // shared pointer; done is only a reference and has to outlive the task.
    startDetached([](std::shared_ptr<DeletePrivateAssetsWorkflow> workflow, bool& done) -> QCoro::Task<void> {
        co_await workflow->deleteAllPrivateAssets();
        done = true;
    }(DeletePrivateAssetsWorkflow::fromContext(*harness.childScope()), done));
    // Set only after the co_await returns normally, so a deletion that throws leaves it false.
    ASSERT_TRUE(harness.runUntil([&] { return done; }));
    EXPECT_FALSE(holdsPrivateSound()) << "the cached list is read again";
    EXPECT_EQ(privateFiles(), 0);
    EXPECT_EQ(
        log.messagesContaining(QString::fromLatin1(DeletePrivateAssetsWorkflow::kDeletedLine)).size(), 1);
    harness.stop();
}

} // namespace
