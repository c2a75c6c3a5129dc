/*
 * Checks what InstallUpdatePageV2 and InstallSummaryPage show for an install queue, which buttons
 * they offer and where the run goes when these are used. A test builds candidates from production
 * codes, hands them to the shared installs object with queue(), shows a page and waits for a phase
 * or text before checking it. How long an installation takes is set through installs.onInstall,
 * which has to be in place before the queue starts: packages held on the shared gate stay
 * unfinished until gate->open(). Failures are chosen by code in installs.failing, so ended, failed
 * and waiting packages can be mixed in one queue.
 */
#include "content_update_fixture.h"

#include "common/services/content_install_service/install_result.h"
#include "common/widgets/indicators/stateful_sr_logo.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "routes/content_update/install_summary_page.h"
#include "routes/content_update/install_update_page_v2.h"

#include <qcoro/qcorosignal.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Phase = UpdateOrchestrationPhase;

// The gate is taken by value so that the coroutine frame keeps it alive while suspended. A gate
// that is already open must return at once, because its signal has been sent and is not repeated
// for a late waiter.
QCoro::Task<void> untilOpen(std::shared_ptr<ResponseGate> gate)
{
    if (!gate->isOpen()) {
        co_await qCoro(gate.get(), &ResponseGate::opened);
    }
}

class InstallPagesTest : public ContentUpdatePagesTest {
public:
    // The code ends up in the display name, in the production code tag and in the file path, so
    // tests can look for "Name of LOC_1" on a page and for "/packages/LOC_1" among the installed
    // files.
    static std::shared_ptr<DownloadedInstallCandidate> package(const QString& code)
    {
        return std::make_shared<DownloadedInstallCandidate>(
            AliasModel({ .name = QStringLiteral("Name of ") + code,
                .tags = { QStringLiteral("aliasProductionCode=") + code },
                .assetTypeAsString = QStringLiteral("Location") }),
            std::nullopt, QStringLiteral("/packages/") + code);
    }
    static DownloadedInstallCandidates packages(const QStringList& codes)
    {
        DownloadedInstallCandidates list;
        for (const QString& code : codes) {
            list << package(code);
        }
        return list;
    }
    // Packages of these codes wait for the gate before they end.
    void hold(const QStringList& codes)
    {
        // Gate and codes are copied into the callback because it runs long after hold() has
        // returned. Packages that are not held get a gate of their own that is already open, so
        // they end without waiting.
        installs.onInstall = [gate = gate, codes](const DownloadedInstallCandidate& candidate) {
            return codes.contains(candidate.aliasModel->aliasProductionCode()) ? untilOpen(gate)
                                                                               : untilOpen(open());
        };
    }
    static std::shared_ptr<ResponseGate> open()
    {
        auto opened = std::make_shared<ResponseGate>();
        opened->open();
        return opened;
    }
    // With start false the queue stops at the confirmation and waits for the user; with true it
    // begins to install straight away.
    void queue(const DownloadedInstallCandidates& list, bool start)
    {
        installs.add(AddInstallCandidatesEvent(list, start));
        settle();
    }
    GlowState logoGlow() const
    {
        // A page may contain more than one logo, so the first one not hidden within the page
        // counts. Without one the failure is recorded and none is returned, since ADD_FAILURE does
        // not leave the function.
        const QList<StatefulSRLogo*> logos = page->findChildren<StatefulSRLogo*>();
        for (StatefulSRLogo* logo : logos) {
            if (logo->isVisibleTo(page)) {
                return logo->glowState();
            }
        }
        ADD_FAILURE() << "no logo";
        return GlowState::none;
    }
};

} // namespace

TEST_F(InstallPagesTest, TheConfirmationAnnouncesTheReadyPackages)
{
    struct Row {
        QStringList codes;
        bool demo;
        QString text;
        QStringList buttons;
    };
    // The singular text has no number and the plural one has. The demo row has to come last, as
    // nothing in the loop switches demo mode off again, and the steps after the loop go on with
    // its two packages.
    for (const Row& row : { Row { { "LOC_1" }, false, "The following assets are ready to install.",
                                { "Install Now", "Later" } },
             Row { { "LOC_1", "LOC_2" }, true, "The following 2 assets are ready to install.",
                 { "Install Now" } } }) {
        SCOPED_TRACE(row.text.toStdString());
        if (row.demo) {
            enableDemo();
        }
        queue(packages(row.codes), false);
        show(new InstallUpdatePageV2(scope));
        ASSERT_EQ(installs.state().phase(), InstallPhase::confirmation);
        EXPECT_TRUE(showsText(page, row.text));
        EXPECT_EQ(visibleButtons(), row.buttons);
        for (const QString& code : row.codes) {
            EXPECT_TRUE(showsText(page, QStringLiteral("Name of ") + code));
        }
        gallery(QStringLiteral("install_confirmation_%1").arg(row.codes.size()));
    }

    // Install Now starts the queue: progress, then the end.
    hold({ "LOC_1" });
    // LOC_1 is held before the tap, otherwise both packages could be done before the progress
    // texts are checked. While it runs the page counts it as 1 of 2 and names it alone.
    tap(labelled(page, QStringLiteral("Install Now")));
    ASSERT_TRUE(runUntil([this] { return installs.state().phase() == InstallPhase::progress; }));
    EXPECT_TRUE(showsText(page, QStringLiteral("Installing 2 assets")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Installing assets 1 of 2")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Name of LOC_1")));
    EXPECT_FALSE(showsText(page, QStringLiteral("Name of LOC_2")));
    gallery(QStringLiteral("install_progress"));
    gate->open();
    ASSERT_TRUE(runUntil([this] { return showsText(page, QStringLiteral("installation completed")); }));
}

TEST_F(InstallPagesTest, LaterResetsTheRunAndGoesHomeWhileThePageIsShown)
{
    queue(packages({ "LOC_1" }), false);
    show(new InstallUpdatePageV2(scope));
    tap(labelled(page, QStringLiteral("Later")));
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(navigator->routes, QStringList { "/" });

    // A page gone before the run completed navigates nowhere.
    navigator->routes.clear();
    // The first run has ended, so a new one is needed; started this way it gets to the summary
    // without a download.
    bloc->add(StartUpdateOrchestrationEvent(nullptr, true));
    ASSERT_TRUE(reach(Phase::summary));
    show(new InstallUpdatePageV2(scope));
    TextButtonBase* later = labelled(page, QStringLiteral("Later"));
    ASSERT_NE(later, nullptr);
    // Press and release are sent directly and the page is deleted right after them, so the click
    // has been handled but the page is gone when the run completes.
    const QPoint centre = later->bodyRect().center().toPoint();
    QTest::mousePress(later, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(later, Qt::LeftButton, {}, centre);
    delete page;
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_TRUE(navigator->routes.isEmpty());
}

TEST_F(InstallPagesTest, FailedInstallationsShowTheirErrorToDevelopers)
{
    installs.failing = { QStringLiteral("LOC_2") };
    // The queue is filled and run afresh in each pass, because the page is built after the
    // developer flag has been set. Only the wording of the error differs between the passes; the
    // glow, the listed package and the buttons do not.
    for (const bool isDeveloper : { false, true }) {
        SCOPED_TRACE(isDeveloper);
        developer = isDeveloper;
        queue(packages({ "LOC_1", "LOC_2" }), true);
        ASSERT_TRUE(runUntil([this] { return installs.state().phase() == InstallPhase::failed; }));
        show(new InstallUpdatePageV2(scope));
        EXPECT_EQ(logoGlow(), GlowState::error);
        EXPECT_FALSE(showsText(page, QStringLiteral("Name of LOC_1")));
        EXPECT_TRUE(showsText(page, QStringLiteral("Name of LOC_2")));
        const QString expected = isDeveloper
            ? QStringLiteral("[") + displayText(InstallResult::failed) + QStringLiteral("]")
            : QStringLiteral("Installation failed");
        EXPECT_TRUE(showsText(page, expected)) << texts(page).join('|').toStdString();
        EXPECT_EQ(visibleButtons(), (QStringList { "Retry", "Skip" }));
        gallery(QStringLiteral("install_failed_") + (isDeveloper ? "developer" : "user"));
    }
    // Retry installs the failed package again; Skip drops it, leaving the completed end.
    const int attempts = installs.installedFiles.count(QStringLiteral("/packages/LOC_2"));
    tap(labelled(page, QStringLiteral("Retry")));
    // The phase was already failed before the tap, so it alone would prove nothing. LOC_2 still
    // fails, and the count going up by one shows that Retry really tried it again. The count is
    // compared with its earlier value because both passes above added to it.
    ASSERT_TRUE(runUntil([this, attempts] {
        return installs.installedFiles.count(QStringLiteral("/packages/LOC_2")) == attempts + 1
            && installs.state().phase() == InstallPhase::failed;
    }));
    tap(labelled(page, QStringLiteral("Skip")));
    ASSERT_TRUE(runUntil([this] { return showsText(page, QStringLiteral("installation completed")); }));
}

TEST_F(InstallPagesTest, WithoutInstallationsNothingIsInProgress)
{
    show(new InstallUpdatePageV2(scope));
    EXPECT_TRUE(showsText(page, QStringLiteral("No installations in progress.")));
}

TEST_F(InstallPagesTest, AnEmptySummarySaysNothingWasUpdatedAndCloseFinishesTheRun)
{
    bloc->add(StartUpdateOrchestrationEvent(nullptr, true));
    ASSERT_TRUE(reach(Phase::summary));
    show(new InstallSummaryPage(scope));
    EXPECT_TRUE(showsText(page, QStringLiteral("You are using the latest assets.")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Nothing was updated.")));
    EXPECT_EQ(logoGlow(), GlowState::success);
    gallery(QStringLiteral("summary_empty"));

    auto* close = page->findChild<ButtonBase*>(QStringLiteral("menu_content_update_close_button_key"));
    ASSERT_NE(close, nullptr);
    tap(close);
    ASSERT_TRUE(reach(Phase::completed));
    // With nothing to fetch the run skips download and install, and closing the summary passes
    // through loading before it completes.
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "summary", "loading", "completed" }));
}

TEST_F(InstallPagesTest, SummaryRowsShowTheInstalledAliasOrTheCandidatesModel)
{
    developer = true;
    deletedCache->aliases = { installedLocation(QStringLiteral("OLD_1")) };
    installs.failing = { QStringLiteral("LOC_2") };
    DownloadedInstallCandidates list = packages({ "LOC_1", "LOC_2", "LOC_3" });
    // The candidate arrives as const, so the alias is set through the captured shared pointer. The
    // comparison is by address and needs the queue to pass on the very object that was put in.
    installs.onInstall = [gate = gate, first = list[0]](const DownloadedInstallCandidate& candidate) {
        if (&candidate == first.get()) {
            // The installer records the alias it made.
            first->alias = Alias(AliasModel({ .name = QStringLiteral("Installed LOC_1"),
                .tags = { QStringLiteral("aliasProductionCode=LOC_1") } }));
        }
        // LOC_3 waits on the gate, which gives the summary a row that has started but not ended.
        return untilOpen(
            candidate.aliasModel->aliasProductionCode() == QStringLiteral("LOC_3") ? gate : open());
    };
    queue(list, true);
    // The size is checked first because tasks[2] may not exist yet. Once the third task has
    // started, the queue holds one success, one failure and one unfinished package.
    ASSERT_TRUE(runUntil([this] {
        const auto& tasks = installs.state().tasks();
        return tasks.size() == 3 && std::holds_alternative<InstallStarted>(tasks[2].task);
    }));
    show(new InstallSummaryPage(scope));
    EXPECT_TRUE(showsText(page, QStringLiteral("Successfully installed: 1 assets.")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Failed to install: 1 latest assets")));
    EXPECT_FALSE(showsText(page, QStringLiteral("Nothing was updated.")));
    // One failure is enough for the error glow, even next to a success.
    EXPECT_EQ(logoGlow(), GlowState::error);
    for (const char* status : { "Installed", "Failed", "Pending", "Deleted", "Deleted Assets (1):" }) {
        EXPECT_TRUE(showsText(page, QString::fromUtf8(status))) << status;
    }
    const QList<AliasWidget*> installed = page->findChildren<AliasWidget*>();
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0]->modelWidget()->lineTexts().first(), QStringLiteral("Installed LOC_1"));
    QStringList modelNames;
    for (AliasModelWidget* widget : page->findChildren<AliasModelWidget*>()) {
        // An AliasWidget holds a model widget of its own. Leaving those out keeps the rows drawn
        // from the candidate's model, or from the deleted alias, in the order failed, pending,
        // deleted.
        if (qobject_cast<AliasWidget*>(widget->parentWidget()) == nullptr) {
            modelNames << widget->lineTexts().first();
        }
    }
    EXPECT_EQ(modelNames, (QStringList { "Name of LOC_2", "Name of LOC_3", "OLD_1" }));
    gallery(QStringLiteral("summary_mixed"));
    // The held installation is released and allowed to end before the fixture is torn down.
    gate->open();
    settle();
}
