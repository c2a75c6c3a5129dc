// Moving the data folders as a person does it, on the sample profile: the data storage page of the
// running program records the move, the next start carries it out, and the starts after it keep
// the library where it went. Each start is a new harness on the same profile, as a new process.
#include "app_program_walk.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/utils/path_provider/i_app_path_provider.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "core/profile_guard.h"
#include "features/drawer/view/advanced/advanced_screen.h"
#include "features/drawer/view/data_storage/data_storage_page.h"
#include "features/drawer/view/main_menu_screen.h"
#include "features/drawer/view/universe/universe_screen.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/memory_secure_store.h"
#include "support/profile_process.h"
#include "support/sample_catalogue.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

namespace sonorell::tests {
namespace {

const DataStorageLocationId kIds[]
    = { DataStorageLocationId::support, DataStorageLocationId::documents, DataStorageLocationId::cache };

class DataStorageRelocationAppTest : public AppProgramWalk {
protected:
    DataStorageRelocationAppTest()
    {
        m_options.profileFolder = m_kept.filePath(QStringLiteral("profile"));
        m_options.dbKey = QByteArray(32, '\x5a');
        m_options.withBannerHost = false;
        // The system's secure store outlives each start.
        m_options.secureStore = std::make_shared<MemorySecureStore>();
    }

    // A start on the profile without network, as a new process: past the update run's alert,
    // until the universe start-up form lists a universe or says there is none.
    void start()
    {
        closeProgram();
        UniverseScreen::resetRunFlags();
        replaceHarness(m_options).startUp();
        harness().network().online = false;
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << "the update run's network alert: " << shownTexts();
        ASSERT_TRUE(runUntil([] {
            return !listedUniverses().isEmpty() || showsText(QStringLiteral("No Universe Available"));
        })) << shownTexts();
    }

    // The form's restore brings back the board of the first start, its locations shown.
    void restoreBoard()
    {
        ASSERT_TRUE(click(QStringLiteral("Restore Last Settings"))) << shownTexts();
        ASSERT_TRUE(runUntil([] { return !shownLocations().isEmpty(); })) << shownTexts();
    }

    // The three data folders of this start.
    static QStringList folders()
    {
        const auto paths = ServiceLocator::instance().get<SRIAppPathProvider>();
        QStringList result;
        for (const DataStorageLocationId id : kIds) {
            result << paths->getLocation(id);
        }
        return result;
    }
    QStringList storedFolders()
    {
        QStringList result;
        for (const char* key : { "supportDirectory", "documentsDirectory", "cacheDirectory" }) {
            result << harness().preferences().getValue(QLatin1String(key)).value_or(QString());
        }
        return result;
    }

    // The drawer's "Advanced", its "Data storage location", the folder typed, "OK" and "Relocate":
    // the page records the move and ends the program.
    void requestRelocation(const QString& folder)
    {
        const QList<SoundboardScaffold*> scaffold = shownWidgets<SoundboardScaffold>();
        ASSERT_EQ(scaffold.size(), 1);
        tap(scaffold.first()->menuButton()->body());
        ASSERT_TRUE(runUntil([] { return !shownWidgets<MainMenuScreen>().isEmpty(); }));
        auto* advancedRow = qobject_cast<ButtonBase*>(
            shownWidgets<MainMenuScreen>().first()->row(QStringLiteral("menu_main_advanced_button_key")));
        ASSERT_NE(advancedRow, nullptr);
        tap(advancedRow);
        ASSERT_TRUE(runUntil([] { return !shownWidgets<AdvancedScreen>().isEmpty(); }));
        ASSERT_TRUE(click(QStringLiteral("Data storage location")));
        ASSERT_TRUE(runUntil([] { return !shownWidgets<DataStoragePage>().isEmpty(); }));
        DataStoragePage* page = shownWidgets<DataStoragePage>().first();
        page->pathField()->setText(folder);
        tap(page->okButton());
        ASSERT_TRUE(click(QStringLiteral("Relocate"))) << shownTexts();
        ASSERT_TRUE(runUntil([this] { return !exit.codes.isEmpty(); }));
        EXPECT_EQ(harness().preferences().getValue(QStringLiteral("relocateDataStoragePath")),
            folder + QStringLiteral("/Sonorell"));
    }

    // The sample profile's first start with a preset loaded, where the user asks to move the
    // library to "elsewhere"; the data folders of that start.
    QStringList startAndRequestMove()
    {
        [this] { ASSERT_TRUE(prepareSampleProfile(*m_options.profileFolder, *m_options.dbKey)); }();
        start();
        loadFirstPreset();
        const QStringList before = folders();
        requestRelocation(m_kept.filePath(QStringLiteral("elsewhere")));
        return before;
    }

    qsizetype logged(const QString& text) const { return errors.capture.messagesContaining(text).size(); }

    AppHarness::Options m_options;
};

// The moved library stays in use at every later start, although the sample database holds no
// record of the shipped configuration; a fresh installation is never assumed.
TEST_F(DataStorageRelocationAppTest, TheMovedLibraryStaysInUseAtEveryLaterStart)
{
    const QStringList before = startAndRequestMove();
    const QString target = m_kept.filePath(QStringLiteral("elsewhere/Sonorell"));

    const QString fresh = QStringLiteral("Detected no prior installation, doing a fresh installation.");
    for (const int run : { 2, 3 }) {
        SCOPED_TRACE(run);
        const qsizetype freshBefore = logged(fresh);
        start();
        EXPECT_EQ(folders(), QStringList(3, target));
        EXPECT_EQ(storedFolders(), QStringList(3, target));
        EXPECT_EQ(logged(fresh), freshBefore);
        EXPECT_TRUE(harness().preferences().hasInstalledOnce());
        EXPECT_FALSE(showsText(QStringLiteral("No Universe Available")));
        EXPECT_EQ(listedUniverses(), QStringList { QString::fromLatin1(SampleCatalogue::kUniverse) });
        restoreBoard();
    }
    for (const QString& folder : before) {
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString() << " moved away";
    }
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

// A second start (a second click on the launcher) made while the program that runs moves the
// library ends at once and hands over: the old folders stay gone, the preferences keep the new
// place, and the library there is the one the user left.
TEST_F(DataStorageRelocationAppTest, ASecondStartWhileTheMoveRunsLeavesItToTheProgramThatRuns)
{
    const QStringList before = startAndRequestMove();
    const QString target = m_kept.filePath(QStringLiteral("elsewhere/Sonorell"));

    // This process is the program that moves the library: it holds the profile from before its
    // start-up, as the program's entry does.
    ProfileGuard guard(*m_options.profileFolder + QStringLiteral("/.config/Sonorell"));
    ASSERT_EQ(guard.acquire(), ProfileGuard::Outcome::acquired);
    int raised = 0;
    QObject::connect(&guard, &ProfileGuard::activationRequested, [&raised] { ++raised; });
    QProcess second;
    startOnProfile(second, *m_options.profileFolder, QStringLiteral(SONORELL_PROGRAM));
    ASSERT_TRUE(second.waitForStarted());
    start();
    // The request reaches the window thread from the guard's own, a moment after the answer.
    ASSERT_TRUE(runUntil([&second, &raised] { return second.state() == QProcess::NotRunning && raised > 0; }));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().data();
    EXPECT_EQ(raised, 1);

    EXPECT_EQ(folders(), QStringList(3, target));
    EXPECT_EQ(storedFolders(), QStringList(3, target));
    for (const QString& folder : before) {
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString() << " moved away, not made again";
    }
    restoreBoard();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

// A folder that cannot be made (here below a regular file) moves nothing: the next start says so
// and why, and keeps the library where it was, as every start after it does.
TEST_F(DataStorageRelocationAppTest, AFailedMoveKeepsTheLibraryAndSaysWhy)
{
    ASSERT_TRUE(prepareSampleProfile(*m_options.profileFolder, *m_options.dbKey));
    start();
    loadFirstPreset();
    const QStringList before = folders();
    const QString file = m_kept.filePath(QStringLiteral("a-file"));
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    requestRelocation(file + QStringLiteral("/inside"));

    start();
    ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("Relocation failed.")); })) << shownTexts();
    EXPECT_TRUE(showsText(file + QStringLiteral("/inside/Sonorell"))) << "the reason names the target";
    EXPECT_FALSE(showsText(QStringLiteral("Relocation was successful")));
    ASSERT_TRUE(click(QStringLiteral("OK")));
    EXPECT_FALSE(showsText(QStringLiteral("Relocation failed.")));
    EXPECT_EQ(folders(), before);
    EXPECT_EQ(storedFolders(), before);
    EXPECT_FALSE(harness().preferences().isDataStorageRelocate()) << "answered, not tried at every start";
    EXPECT_TRUE(QFileInfo(file).isFile());

    restoreBoard();

    start();
    EXPECT_EQ(folders(), before);
    EXPECT_FALSE(showsText(QStringLiteral("Relocation failed.")));
    restoreBoard();
    closeProgram();
}

} // namespace
} // namespace sonorell::tests
