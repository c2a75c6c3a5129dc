// Importing a preset file over the application's wiring: the picked path through the real router
// to the shared preset page, the real install queue storing the preset in the encrypted database,
// and its failures answered once per send.
#include "common/blocs/install/install_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "common/utils/task_utils.h"
#include "core/global_data/intent_data.h"
#include "core/navigation/route_rules.h"
#include "core/startup/miscellaneous_startup.h"
#include "common/widgets/file_picker/pick_and_install_preset.h"
#include "routes/shared_preset/shared_preset_page.h"
#include "app/view/sr_router.h"
#include "support/app_harness.h"
#include "support/ready_package.h"
#include "support/recording_file_picker.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

using View = SharedPresetPage::View;

// Builds a window holding the real router, with a recording picker standing in for the file
// dialog. A test writes a preset to a temporary folder, passes its path to `importFile()` and then
// works with the returned page and with whatever `dialog()` finds on top.
class SharedPresetImportAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        MiscellaneousStartup::loadLauncherIcon();
        scope = harness.childScope();
        // Tests set `picker->answer` through this shared pointer, and the import code gets the
        // same object from the scope.
        scope->provide<IFilePicker>(picker);
        window.resize(480, 760);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        router = SRRouter::create(scope, intent);
        // The pages built elsewhere stand as labels named after their route.
        for (const char* route : { RouteRules::kHome, RouteRules::kSplash }) {
            // The factory runs after the loop has moved on, so the route name is captured by
            // value. Registration comes before `start()`, so both routes are known when the router
            // begins.
            router->registerRoute(QString::fromLatin1(route), [route](const RouteLocation&, auto) {
                auto* page = new QLabel(QString::fromLatin1(route));
                page->setObjectName(QString::fromLatin1(route));
                return page;
            });
        }
        // The layout makes `window` the router's Qt parent while the `shared_ptr` also holds it,
        // so the router must be released while the window still exists.
        column->addWidget(router.get());
        window.show();
        router->start();
        harness.settle();
    }
    void TearDown() override
    {
        // Null if `SetUp()` ended before the router was created. The settle after the reset lets
        // remaining work run out while the harness is still up.
        if (router) {
            router->dispose();
        }
        router.reset();
        harness.settle();
        harness.stop();
    }

    QString writePreset(const QString& relativePath, const nlohmann::ordered_json& document)
    {
        const QString path = outside.filePath(relativePath);
        // The relative path may name folders that do not exist yet, as in "Mein Ordner/...".
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
        // that returns one. The file is flushed and closed when `file` goes out of scope.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(document.dump()));
        return path;
    }
    // Null while the router shows any other kind of page.
    SharedPresetPage* page() const { return qobject_cast<SharedPresetPage*>(router->page()); }
    // Picks the file as the advanced screen does and waits for the page to be prepared.
    SharedPresetPage* importFile(const QString& path)
    {
        picker->answer = { path };
        waitForTask(pickAndInstallPreset(&window, router->scope()));
        // Ready means that the page either has a preset name or has declared the file invalid. The
        // null check comes first because another page may still be showing. The outcome of the
        // wait is not passed on, so callers check the returned pointer themselves.
        harness.runUntil([this] { return page() && (page()->presetName() || page()->invalidFile()); });
        harness.settle();
        return page();
    }
    QWidget* dialog()
    {
        ModalRoute* route = ModalLayer::of(&window)->topRoute();
        // A closed route counts as no dialog even if it is still on top. After "Retry" a wait
        // therefore ends at the next dialog, not at the one just dismissed.
        return route && !route->isClosed() ? route->content() : nullptr;
    }
    void press(const QString& label, QWidget* root)
    {
        tap(labelled(root, label));
        harness.settle();
    }

    AppHarness harness;
    // The folder and the files written to it are removed when the fixture is destroyed.
    QTemporaryDir outside;
    std::shared_ptr<RecordingFilePicker> picker = std::make_shared<RecordingFilePicker>();
    std::shared_ptr<AppScope> scope;
    IntentData intent;
    QWidget window;
    std::shared_ptr<SRRouter> router;
};

TEST_F(SharedPresetImportAppTest, APickedPresetIsInstalledConfirmedAndTheWayHomeCompletesTheUpdatePhase)
{
    nlohmann::ordered_json document = ReadyPackage::of(ReadyPackage::Kind::preset).document;
    document["preset"]["defaultDisplayName"] = "Wald & Höhle";
    // The first tag is what the finished view later shows as "Universe: Sea". The second claims
    // factory status, which the stored preset must not get.
    document["preset"]["tags"] = { "universe=Sea", "category=Factory" };
    // Space, "&", "#" and an umlaut all need escaping in a URL. An unescaped "#", for example,
    // would cut the path off before "1.srpreset".
    const QString path = writePreset(QStringLiteral("Mein Ordner/Wald & Höhle #1.srpreset"), document);

    SharedPresetPage* shown = importFile(path);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(router->location()->path(), QString::fromLatin1(RouteRules::kSharedPreset));
    EXPECT_EQ(shown->view(), View::question);
    EXPECT_EQ(shown->presetName(), QStringLiteral("Wald & Höhle"));
    QFile copy(shown->localCopyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // `ordered_json` keeps its key order, so dumping the document again gives the same bytes that
    // `writePreset()` wrote.
    EXPECT_EQ(copy.readAll(), QByteArray::fromStdString(document.dump())) << "the picked file, unchanged";

    press(QStringLiteral("Install"), shown);
    ASSERT_TRUE(harness.runUntil([shown] { return shown->view() == View::finished; }));
    EXPECT_EQ(shown->shownTexts(),
        (QStringList { QStringLiteral("Installation complete!"), QStringLiteral("Universe: Sea"),
            QStringLiteral("Finish") }));
    QStringList stored;
    for (const Preset& preset : waitForTask(harness.get<IPresetMetadataRepository>()->loadAllPresets())) {
        stored << preset.data().defaultDisplayName();
        EXPECT_FALSE(preset.isFactory()) << "a shared file cannot make itself a factory preset";
    }
    EXPECT_EQ(stored, QStringList { QStringLiteral("Wald & Höhle") });

    const auto orchestration = harness.get<UpdateOrchestrationBloc>();
    // Pins the phase before the press, so that "completed" can only be reached afterwards.
    ASSERT_EQ(orchestration->phase(), UpdateOrchestrationPhase::idle);
    press(QStringLiteral("Finish"), shown);
    ASSERT_TRUE(
        harness.runUntil([&] { return orchestration->phase() == UpdateOrchestrationPhase::completed; }));
    harness.settle();
    EXPECT_EQ(router->location()->path(), QString::fromLatin1(RouteRules::kHome));

    // The same name again: the rename dialog proposes the next free one.
    shown = importFile(path);
    ASSERT_NE(shown, nullptr);
    press(QStringLiteral("Install"), shown);
    ASSERT_TRUE(harness.runUntil([this] { return dialog() != nullptr; }));
    harness.settle();
    // Saves the dialog's proposal untouched, which is how "Wald & Höhle" becomes "Wald & Höhle
    // #1".
    press(QStringLiteral("Save"), dialog());
    ASSERT_TRUE(harness.runUntil([shown] { return shown->view() == View::finished; }));
    stored.clear();
    for (const Preset& preset : waitForTask(harness.get<IPresetMetadataRepository>()->loadAllPresets())) {
        stored << preset.data().defaultDisplayName();
    }
    // Sorting makes the comparison independent of the order in which the repository returns the
    // presets.
    stored.sort();
    EXPECT_EQ(stored, (QStringList { QStringLiteral("Wald & Höhle"), QStringLiteral("Wald & Höhle #1") }));
}

TEST_F(SharedPresetImportAppTest, EachFailedSendOpensTheFailureDialogOnce)
{
    // A preset the page offers and the queue refuses: an older one whose aliases, named by number,
    // the catalogue does not know.
    nlohmann::ordered_json broken = ReadyPackage::of(ReadyPackage::Kind::preset).document;
    broken.erase("meta");
    broken["preset"]["defaultDisplayName"] = "Broken";
    // The nested braces build an array with one object, `[{"id": 987654, "buttonIndex": 0}]`. With
    // one pair fewer the value would be the bare object.
    broken["preset"]["locals"] = { { { "id", 987654 }, { "buttonIndex", 0 } } };
    // Written as explicit arrays because empty braces would give a JSON null.
    broken["preset"]["globals"] = nlohmann::ordered_json::array();
    broken["preset"]["sounds"] = nlohmann::ordered_json::array();
    SharedPresetPage* shown = importFile(writePreset(QStringLiteral("broken.srpreset"), broken));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->presetName(), QStringLiteral("Broken"));
    const auto queue = harness.get<InstallQueue>();

    press(QStringLiteral("Install"), shown);
    // "Install" causes failure 1 and each "Retry" causes the next one. The loop sees the dialogs
    // for counts 1 and 2, and its second "Retry" produces the third, which is cancelled below.
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(harness.runUntil([this] { return dialog() != nullptr; }));
        harness.settle();
        EXPECT_EQ(dialog()->objectName(), QStringLiteral("shared_preset_failed_dialog"));
        EXPECT_EQ(queue->state().localInstall().importCount, failure);
        EXPECT_EQ(shown->view(), View::question);
        // Equal in every other field to the failure before it, yet a failure of its own.
        press(QStringLiteral("Retry"), dialog());
    }
    ASSERT_TRUE(harness.runUntil([this] { return dialog() != nullptr; }));
    harness.settle();
    press(QStringLiteral("Cancel"), dialog());
    EXPECT_EQ(router->location()->path(), QString::fromLatin1(RouteRules::kHome));
    // Still 3 after "Cancel": one install and two retries, with no further send.
    EXPECT_EQ(queue->state().localInstall().importCount, 3);
    EXPECT_TRUE(waitForTask(harness.get<IPresetMetadataRepository>()->loadAllPresets()).empty());
}

} // namespace
} // namespace sonorell::tests
