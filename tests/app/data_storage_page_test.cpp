/*
 * Drives the data storage page through its own field and buttons, over a started program whose
 * data folders lie in a test profile. The fixture opens the page in a dialog window from a child
 * scope that holds a recording folder picker, and the tests read the alert on top of that window
 * after each "OK". Checks then look at the two places a confirmed move shows up, the preferences
 * and the recorded exit codes. Setup must start the harness before it asks for the paths, and
 * teardown must empty the window before the harness stops.
 */
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/qt_printers.h"
#include "support/recording_exit.h"
#include "support/recording_folder_picker.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/utils/path_provider/i_app_path_provider.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "features/drawer/view/data_storage/data_storage_page.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The page over the program after its start-up, with its three data folders in the profile.
class DataStoragePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        paths = ServiceLocator::instance().get<SRIAppPathProvider>();
        support = paths->getLocation(DataStorageLocationId::support);
        documents = paths->getLocation(DataStorageLocationId::documents);
        cache = paths->getLocation(DataStorageLocationId::cache);
        scope = harness.childScope();
        // Provided before the page opens, so "Browse" reaches the recording picker and no system
        // dialog comes up.
        scope->provide<IFolderPicker>(picker);
        startDetached(DataStoragePage::open(&window.host, scope));
        drainDialogEvents();
        page = qobject_cast<DataStoragePage*>(window.top()->content());
        ASSERT_NE(page, nullptr);
    }

    void TearDown() override
    {
        // The count is read again after each drain, so an alert left open closes before the page
        // beneath it, and both are gone before the harness stops.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.stop();
    }

    // "OK" with that text in the field: the alert it opened.
    AlertDialog* confirmWith(const QString& text)
    {
        // The result is null when the top route holds no alert, so callers assert it before
        // reading labels or buttons.
        page->pathField()->setText(text);
        tap(page->okButton());
        return qobject_cast<AlertDialog*>(window.top()->content());
    }

    AppHarness harness;
    // Bound to an object inside the harness, so it must stay declared after it.
    RecordingExit& exit = harness.exits();
    DialogWindow window;
    // Shared with the scope, so a test can set the answer and read the titles while the page uses
    // the same picker.
    std::shared_ptr<RecordingFolderPicker> picker = std::make_shared<RecordingFolderPicker>();
    std::shared_ptr<AppScope> scope;
    std::shared_ptr<SRIAppPathProvider> paths;
    QString support;
    QString documents;
    QString cache;
    DataStoragePage* page = nullptr;
    QTemporaryDir elsewhere;
};

TEST_F(DataStoragePageTest, RefusesEveryTargetThatMeetsADataFolder)
{
    EXPECT_EQ(page->pathField()->text(), support);
    // The cases below rest on this ending: both links carry the same folder name, and the sibling
    // becomes ".../Sonorell2".
    ASSERT_TRUE(support.endsWith(QStringLiteral("/Sonorell")));

    // A link named after the product folder that leads to the current folder, and one that leads
    // to the folder holding it.
    const QString sameLink = elsewhere.filePath(QStringLiteral("same/Sonorell"));
    // QFile::link does not create missing parent folders, so the link's folder is made first.
    QDir().mkpath(QFileInfo(sameLink).path());
    ASSERT_TRUE(QFile::link(support, sameLink));
    const QString outerLink = elsewhere.filePath(QStringLiteral("outer/Sonorell"));
    QDir().mkpath(QFileInfo(outerLink).path());
    // The link's own path lies outside the profile. Only following it shows that the target would
    // contain the support folder.
    ASSERT_TRUE(QFile::link(QFileInfo(support).path(), outerLink));
    // The current folder's path with one letter of the profile's folder in other case.
    const QString profile = harness.profilePath();
    QString otherCase = support;
    // The support path begins with the profile path, so this index falls on the last character of
    // the profile folder: "/tmp/abC/..." becomes "/tmp/abc/...". A digit there would stay as it
    // is, which the assertion below catches.
    const qsizetype at = profile.size() - 1;
    otherCase[at] = otherCase[at].isUpper() ? otherCase[at].toLower() : otherCase[at].toUpper();
    ASSERT_NE(otherCase, support);
#ifdef Q_OS_WIN
    // Windows compares file names without regard to case, so both spellings name the current
    // folder and the page must refuse.
    const bool otherCaseAccepted = false;
#else
    // Another folder on this file system.
    const bool otherCaseAccepted = true;
#endif

    // The sibling is expected to be refused although it is not inside the current folder, and a
    // relative path although it meets no data folder.
    const struct {
        const char* name;
        QString text;
        bool accepted;
    } cases[] = {
        { "unchanged field", support, false },
        { "inside the current folder", support + QStringLiteral("/deeper"), false },
        { "sibling sharing the beginning", support + QStringLiteral("2"), false },
        { "link to the current folder", sameLink, false },
        { "the current folder in other letter case", otherCase, otherCaseAccepted },
        { "inside documents", documents + QStringLiteral("/moved"), false },
        { "inside cache", cache + QStringLiteral("/moved"), false },
        { "containing a data folder", outerLink, false },
        { "empty", QString(), false },
        { "relative", QStringLiteral("data/moved"), false },
        { "an unrelated folder", elsewhere.filePath(QStringLiteral("target")), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertDialog* alert = confirmWith(c.text);
        // Ends the whole test and not just this case, as the lines below read through the pointer.
        ASSERT_NE(alert, nullptr);
        if (c.accepted) {
            EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Data storage relocation"));
            EXPECT_EQ(alert->bodyLabel()->text(), QString::fromLatin1(DataStoragePage::kConfirmText));
            EXPECT_EQ(
                buttonLabels(alert), (QStringList { QStringLiteral("Relocate"), QStringLiteral("Cancel") }));
            // The alert has to go before the next case, which presses the page's own button and
            // takes the top route as its result.
            tap(labelled(alert, QStringLiteral("Cancel")));
        } else {
            EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Path error"));
            EXPECT_EQ(alert->bodyLabel()->text(),
                QStringLiteral("The selected folder you picked is not valid. \nPath: ") + c.text);
            EXPECT_EQ(buttonLabels(alert), QStringList { QStringLiteral("Ok") });
            tap(labelled(alert, QStringLiteral("Ok")));
        }
        // The page stays open either way, and nothing is recorded.
        EXPECT_EQ(window.top()->content(), page);
    }
    // Read after the loop, so it also covers accepted targets whose confirmation was cancelled.
    EXPECT_FALSE(harness.preferences().isDataStorageRelocate());
    EXPECT_TRUE(exit.codes.isEmpty());
}

TEST_F(DataStoragePageTest, BrowseReplacesTheFieldOnlyWithAChosenFolder)
{
    page->pathField()->setText(QStringLiteral("/typed/by/hand"));
    tap(page->browseButton());
    // With no answer set the picker acts as if cancelled: it was asked once and the typed text
    // stays.
    EXPECT_EQ(picker->titles, QStringList { QStringLiteral("Data storage location") });
    EXPECT_EQ(page->pathField()->text(), QStringLiteral("/typed/by/hand"));

    picker->answer = elsewhere.path();
    tap(page->browseButton());
    EXPECT_EQ(page->pathField()->text(), elsewhere.path());
}

TEST_F(DataStoragePageTest, RelocateWritesTheRequestThenShutsDown)
{
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    AlertDialog* alert = confirmWith(target);
    ASSERT_NE(alert, nullptr);
    tap(labelled(alert, QStringLiteral("Relocate")));
    // The exit comes last, so once a code is recorded the preferences can be read without a
    // further wait.
    ASSERT_TRUE(harness.runUntil([&] { return !exit.codes.isEmpty(); }));

    EXPECT_TRUE(harness.preferences().isDataStorageRelocate());
    // The product folder is appended to the choice: ".../target" is stored as
    // ".../target/Sonorell".
    EXPECT_EQ(harness.preferences().getValue(QStringLiteral("relocateDataStoragePath")),
        target + QStringLiteral("/Sonorell"));
    EXPECT_EQ(exit.codes, QList<int> { 0 });
}

TEST_F(DataStoragePageTest, Gallery)
{
    window.host.resize(800, 500);
    drainDialogEvents();
    saveToGalleryInBothPalettes(window.host, QStringLiteral("data_storage_page"));
    // An empty field is refused, which brings up the error alert. It stays open for the picture
    // and teardown closes it.
    confirmWith(QString());
    saveToGalleryInBothPalettes(window.host, QStringLiteral("data_storage_path_error"));
}

} // namespace
