/*
 * Drives the licences list and its detail page with three made-up packages and an engine document
 * loader chosen by each test. openList() pushes the screen, checks that it is loading and waits
 * for load() to end. After that a test reads the rows, opens one and inspects the window's top
 * route, or checks the error that took the list's place. The last test uses the real document and
 * package list instead and asks only that they are readable.
 */
#include "support/gui/widget_render.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "features/drawer/view/about/licence_detail_page.h"
#include "features/drawer/view/about/licenses_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

Package package(const QString& name, const QString& description, const QString& license)
{
    Package entry;
    entry.name = name;
    entry.description = description;
    entry.license = license;
    return entry;
}

// The first characters cover three cases of the title rule: an underscore stays as it is, l
// becomes L and é becomes É. The asterisks in the first licence would vanish if the page took it
// for Markdown.
std::vector<Package> fixturePackages()
{
    return { package(QStringLiteral("_private-helpers"), QStringLiteral("Helpers"),
                 QStringLiteral("Plain *not* Markdown")),
        package(QStringLiteral("libzip4"), QStringLiteral("zip archives"), QStringLiteral("BSD-3-Clause")),
        package(QStringLiteral("\u00e9clair"), QStringLiteral("accents"), QStringLiteral("MIT")) };
}

QCoro::Task<QString> engineDocument()
{
    co_return QStringLiteral("# Engine\n\nThe *engine* libraries.");
}

// The throw sits in a lambda called from co_return so that this function is still a coroutine. The
// exception then travels in the task and appears when it is awaited; a plain throwing function
// would fail at the call, before there was a task.
QCoro::Task<QString> failingDocument()
{
    co_return []() -> QString { throw SRException(QStringLiteral("missing document")); }();
}

class AboutLicensesTest : public ::testing::Test {
protected:
    // Waits on load() itself, so the rows or the error line are in place on return.
    LicensesScreen* openList(LicensesScreen::EngineLoader loader)
    {
        auto* screen = new LicensesScreen(nullptr, fixturePackages(), std::move(loader));
        startDetached(PageScaffold::push(&window.host, screen));
        drainDialogEvents();
        EXPECT_TRUE(screen->isLoading());
        waitForTask(screen->load());
        drainDialogEvents();
        return screen;
    }

    // The height of 800 is also the height expected of the engine's text box below.
    DialogWindow window { { 600, 800 } };
};

TEST_F(AboutLicensesTest, OneCardPerPackageThenTheEngineRowWithOnlyALetterCapitalised)
{
    LicensesScreen* screen = openList(&engineDocument);

    EXPECT_EQ(screen->rowTitles(),
        (QStringList { QStringLiteral("_private-helpers"), QStringLiteral("Libzip4"),
            QStringLiteral("\u00c9clair"), QStringLiteral("Engine Licenses") }));
    EXPECT_EQ(screen->rowSubtitles().first(), QStringLiteral("Helpers"));
    EXPECT_EQ(screen->rowSubtitles().last(), QStringLiteral("Licenses for Engine Libraries"));
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("Licences"));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("about_licenses"));

    // A package's licence as it stands; the engine's rendered from Markdown in a tall box.
    screen->openRow(0);
    drainDialogEvents();
    auto* plain = qobject_cast<LicenceDetailPage*>(window.top()->content());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->titleLabel()->text(), QStringLiteral("_private-helpers"));
    EXPECT_EQ(plain->textView()->toPlainText(), QStringLiteral("Plain *not* Markdown"));
    window.top()->close();
    drainDialogEvents();

    // The three packages take rows 0 to 2, so row 3 is the engine's.
    screen->openRow(3);
    drainDialogEvents();
    auto* engine = qobject_cast<LicenceDetailPage*>(window.top()->content());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->titleLabel()->text(), QStringLiteral("Engine Licenses"));
    // The # and the asterisks are gone, and the blank line between heading and paragraph has
    // become a single line break.
    EXPECT_EQ(engine->textView()->toPlainText(), QStringLiteral("Engine\nThe engine libraries."));
    EXPECT_EQ(engine->textView()->height(), 800);
    saveToGalleryInBothPalettes(window.host, QStringLiteral("about_licence_engine"));
}

TEST_F(AboutLicensesTest, AFailedEngineDocumentReplacesTheWholeListByTheError)
{
    // The loader's exception must not escape from load(), or openList() would not return the
    // screen. The packages need no loader, yet they are not listed either.
    LicensesScreen* screen = openList(&failingDocument);

    EXPECT_TRUE(screen->errorLine()->isVisible());
    EXPECT_EQ(screen->errorLine()->text(), QStringLiteral("Error: missing document"));
    EXPECT_TRUE(screen->rowTitles().isEmpty());
    EXPECT_FALSE(screen->list()->isVisible());
}

TEST_F(AboutLicensesTest, TheShippedEngineDocumentAndTheGeneratedPackagesAreReadable)
{
    const QString document = waitForTask(LicensesScreen::getEngineLibs());
    EXPECT_TRUE(document.startsWith(QStringLiteral("# Engine Libraries")));
    for (const Package& package : ossLicenses()) {
        EXPECT_FALSE(package.name.isEmpty());
        EXPECT_FALSE(package.description.isEmpty()) << package.name.toStdString();
    }
    // The box has a least height: 300 is raised to 500, while 900 stays 900.
    EXPECT_EQ(LicenceDetailPage::markdownBoxHeight(300), 500);
    EXPECT_EQ(LicenceDetailPage::markdownBoxHeight(900), 900);
}

} // namespace
