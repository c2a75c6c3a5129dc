/*
 * Drives the private install screen with zips in a real install folder. A test places its zips,
 * opens the screen, taps buttons found by their label text, and reads the outcome from the bloc's
 * state and the labels on show. The bloc runs the installation and the screen follows it, so tests
 * wait for a phase on the bloc and then drain the dialog events before they look at the screen.
 */
#include "support/app_harness.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/private_package.h"
#include "support/reported_errors.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/install/local_install_bloc.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/local_service/local_service.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "features/drawer/view/dev_menu/private_install_screen.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using View = PrivateInstallScreen::View;
using Kind = ReadyPackage::Kind;

// The program after its start-up with zip packages made by the package builder in its install
// folder, installed by the real private install queue; developer mode is on.
class PrivateInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        // Switched on before a screen opens, because the label count expected in the failed view
        // includes the error text that developer mode adds.
        m_developer = true;
        folder = harness.get<LocalService>()->getPrivateInstallFolderPath();
    }

    // Closes dialogs from the top down while the services are still running, draining events after
    // each close, and stops the harness last.
    void TearDown() override
    {
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.stop();
    }

    // The file name is what the screen lists; the code is what the alias repository is searched
    // for after the installation.
    QString place(Kind kind, const QString& code, const QString& name) const
    {
        return privatePackage(kind, { { code } }).build().writeZip(folder + QLatin1Char('/') + name);
    }

    // A failed ASSERT_TRUE ends this helper but not the calling test. The file is flushed and
    // closed on leaving the scope, so its text is on disk before the screen opens.
    void placeBroken(const QString& name) const
    {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a zip archive");
    }

    // The open task is detached, so the screen is fetched from the topmost route once the events
    // have run. The cast gives null if that route shows something else.
    PrivateInstallScreen* openScreen()
    {
        startDetached(PrivateInstallScreen::open(&window.host, harness.childScope()));
        drainDialogEvents();
        return qobject_cast<PrivateInstallScreen*>(window.top()->content());
    }

    // Waits on the bloc, not on the screen, so callers drain the dialog events before they read
    // labels.
    bool runUntilPhase(InstallPhase phase)
    {
        return harness.runUntil([&] { return harness.get<LocalInstallBloc>()->state().phase() == phase; });
    }

    static QStringList texts(const PrivateInstallScreen& screen)
    {
        QStringList result;
        // Searches at any depth below the view widget, so the size of the result is the number of
        // labels in the view.
        for (const QLabel* label : screen.viewWidget()->findChildren<QLabel*>()) {
            result << label->text();
        }
        return result;
    }

    ReportedErrors errors { true };
    AppHarness harness;
    DialogWindow window;
    QString folder;

private:
    DeveloperMode m_developer;
};

} // namespace

TEST_F(PrivateInstallTest, WithoutZipsTheInstallButtonReadsZeroAndIsDisabled)
{
    PrivateInstallScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->view(), View::start);
    EXPECT_EQ(screen->folderPath(), folder);
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("No zip files found.")));
    // The button is found by its text, so the lookup itself proves that the count reads 0.
    auto* install = qobject_cast<GradientElevatedButton*>(
        labelled(screen->viewWidget(), QStringLiteral("Install 0 zip(s)")));
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(install->isDisabled());
    tap(install);
    harness.settle();
    EXPECT_TRUE(harness.get<LocalInstallBloc>()->state().tasks().isEmpty());
    saveToGalleryInBothPalettes(window.host, QStringLiteral("private_install_start_empty"));
}

// Shows that a run does not depend on the screen that started it: a second screen, opened at the
// first progress state, takes over the same run.
TEST_F(PrivateInstallTest, ARunGoesOnWhenClosedAndDoneReloadsTheAliases)
{
    place(Kind::sound, QStringLiteral("P-SOUND"), QStringLiteral("a-sound.zip"));
    place(Kind::location, QStringLiteral("P-LOC"), QStringLiteral("b-location.zip"));
    PrivateInstallScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("2 zip file(s) found:")));
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("a-sound.zip")));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("private_install_start"));

    // Closed and opened again while the run goes on: after the scan, its progress.
    std::optional<View> reopened;
    QStringList progressTexts;
    // The callback captures screen by reference and replaces it, so the rest of the test talks to
    // the new screen and not to the closed one.
    const auto closeAndReopen = harness.get<LocalInstallBloc>()->listen([&](const LocalInstallState& state) {
        if (reopened || state.phase() != InstallPhase::progress) {
            return;
        }
        window.top()->close();
        screen = new PrivateInstallScreen(harness.childScope());
        startDetached(DevScreenFrame::open(&window.host, screen, harness.childScope()));
        // View and texts are copied here because the run moves on and the labels would soon show a
        // later step. Setting reopened also makes further progress states return early.
        reopened = screen->view();
        progressTexts = texts(*screen);
    });
    tap(labelled(screen->viewWidget(), QStringLiteral("Install 2 zip(s)")));
    // Nothing waits between the tap and this check, so the first progress state must arrive before
    // tap() returns.
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(*reopened, View::progress);
    ASSERT_FALSE(progressTexts.isEmpty());
    EXPECT_EQ(progressTexts.front(), QStringLiteral("Installing 1 of 2"));

    ASSERT_TRUE(runUntilPhase(InstallPhase::completed));
    drainDialogEvents();
    EXPECT_EQ(screen->view(), View::completed);
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("2 zip(s) installed as private content.")));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("private_install_completed"));

    const std::shared_ptr<IAliasRepository> aliases = harness.get<IAliasRepository>();
    const auto holds = [](const auto& list, const char* code) {
        return std::any_of(list.cbegin(), list.cend(), [code](const auto& alias) {
            return alias.aliasModel().aliasProductionCode() == QLatin1String(code);
        });
    };
    // The run alone does not bring in the new aliases. This check gives the ones after Done their
    // meaning.
    EXPECT_FALSE(holds(aliases->soundAliases(), "P-SOUND"));
    tap(labelled(screen->viewWidget(), QStringLiteral("Done")));
    EXPECT_TRUE(harness.runUntil([&] { return window.layer()->routeCount() == 0; }));
    EXPECT_TRUE(harness.get<LocalInstallBloc>()->state().tasks().isEmpty());
    EXPECT_TRUE(holds(aliases->soundAliases(), "P-SOUND"));
    EXPECT_TRUE(holds(aliases->localAliases(), "P-LOC"));
}

TEST_F(PrivateInstallTest, AllFailedAndSkippedGivesTheStartViewBack)
{
    placeBroken(QStringLiteral("broken.zip"));
    PrivateInstallScreen* screen = openScreen();
    tap(labelled(screen->viewWidget(), QStringLiteral("Install 1 zip(s)")));
    ASSERT_TRUE(runUntilPhase(InstallPhase::failed));
    drainDialogEvents();
    EXPECT_EQ(screen->view(), View::failed);
    // One failure gives three labels in all: the heading, the file name and the error text.
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains(QStringLiteral("1 installation(s) failed:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("broken.zip")));
    // In developer mode each failure shows its error text below the file name.
    EXPECT_EQ(shown.size(), 3) << shown.join(QLatin1Char('|')).toStdString();
    saveToGalleryInBothPalettes(window.host, QStringLiteral("private_install_failed"));

    tap(labelled(screen->viewWidget(), QStringLiteral("Skip")));
    harness.settle();
    drainDialogEvents();
    EXPECT_TRUE(harness.get<LocalInstallBloc>()->state().tasks().isEmpty());
    EXPECT_EQ(screen->view(), View::start);
}

// The first run installs b-sound.zip and fails on a-later.zip, and the retry installs the mended
// one. The final text must add both, 1 + 1 = 2; counting the retry alone would give 1.
TEST_F(PrivateInstallTest, TheCompletedCountIncludesTasksCompletedAfterARetry)
{
    placeBroken(QStringLiteral("a-later.zip"));
    place(Kind::sound, QStringLiteral("P-SOUND"), QStringLiteral("b-sound.zip"));
    PrivateInstallScreen* screen = openScreen();
    tap(labelled(screen->viewWidget(), QStringLiteral("Install 2 zip(s)")));
    ASSERT_TRUE(runUntilPhase(InstallPhase::failed));
    drainDialogEvents();
    // Mended, the package installs on the retry.
    QFile::remove(folder + QStringLiteral("/a-later.zip"));
    // The same file name is used again, so the retry finds a good package where the broken file
    // lay.
    place(Kind::location, QStringLiteral("P-LOC"), QStringLiteral("a-later.zip"));
    tap(labelled(screen->viewWidget(), QStringLiteral("Retry")));
    ASSERT_TRUE(runUntilPhase(InstallPhase::completed));
    drainDialogEvents();
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("2 zip(s) installed as private content.")));
}
