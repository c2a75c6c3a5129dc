/*
 * Runs program start arguments through CommandLineStartLinkSource and StartLink and checks what
 * comes out: a file or content link, a demo route, or nothing. The source hands over the raw first
 * argument, and StartLink sorts it with the help of the content host held in the protected
 * settings. An argument that gives neither result must leave one line in the log. The last test
 * passes the resulting route on to the router and looks at the page that gets built.
 */
#include "core/navigation/start_link.h"
#include "platform/command_line_start_link_source.h"
#include "routes/router_fixture.h"
#include "support/test_protected_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace sonorell::tests {
namespace {

// The fixture writes this host into the settings, so https links on it count as the program's own,
// while elsewhere.test stands for a foreign site.
const QString kHost = QStringLiteral("content.example.test");

class StartLinkTest : public RouterFixture {
public:
    StartLinkTest()
    {
        // Start from the defaults and replace just the host. The settings must exist before read()
        // runs, because StartLink is given their handler.
        nlohmann::json values = TestProtectedSettings::defaults();
        values["OrrinProductionAssetUri"] = kHost.toStdString();
        settings = std::make_unique<TestProtectedSettings>(values);
    }
    StartLink read(const QStringList& arguments)
    {
        return StartLink(CommandLineStartLinkSource(arguments).argument(), settings->handler);
    }

    std::unique_ptr<TestProtectedSettings> settings;
};

TEST_F(StartLinkTest, TheCommandLineGivesAPresetFileOrADemoRouteAndNothingElse)
{
    QTemporaryDir folder;
    // The name holds characters that a URL must escape: the space becomes %20 and the percent sign
    // %25. A link built by plain joining would therefore not match.
    const QString presetPath = folder.filePath(QStringLiteral("Wald & Höhle 100%.srpreset"));
    QFile preset(presetPath);
    // Opening for writing creates the file, and an empty one is enough. The path must exist, since
    // the row for gone.srpreset shows that a missing file is ignored with a warning.
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.close();
    const QString demoParameters = QStringLiteral("version=2&user=gm&password=abc%2Bdef");

    // At most one of startLink and initialRoute is set in a row. Where an argument is given and
    // both are empty, a warning is expected; no argument at all is not worth one.
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QString> startLink;
        std::optional<QString> initialRoute;
        bool warned;
    };
    const std::vector<Case> cases {
        { "none", {}, std::nullopt, std::nullopt, false },
        { "a preset file with spaces and non-ASCII letters", { presetPath },
            QUrl::fromLocalFile(presetPath).toString(QUrl::FullyEncoded), std::nullopt, false },
        { "a file location", { QStringLiteral("file:///tmp/a%20b.srpreset") },
            QStringLiteral("file:///tmp/a%20b.srpreset"), std::nullopt, false },
        { "a content location", { QStringLiteral("content://share/1") }, QStringLiteral("content://share/1"),
            std::nullopt, false },
        { "a demo link on the content host",
            { QStringLiteral("https://") + kHost + QStringLiteral("/demo?") + demoParameters }, std::nullopt,
            QStringLiteral("/demo_mode?") + demoParameters, false },
        { "a demo route", { QStringLiteral("/demo_mode?") + demoParameters }, std::nullopt,
            QStringLiteral("/demo_mode?") + demoParameters, false },
        { "an invalid demo link still reaches the demo page", { QStringLiteral("/demo_mode?nonsense") },
            std::nullopt, QStringLiteral("/demo_mode?nonsense"), false },
        { "the content update route", { QStringLiteral("/content_update_new?presetPC=P1") }, std::nullopt,
            std::nullopt, true },
        { "the shared preset route", { QStringLiteral("/shared_preset_screen?filePath=/tmp/x.srpreset") },
            std::nullopt, std::nullopt, true },
        { "home", { QStringLiteral("/") }, std::nullopt, std::nullopt, true },
        { "a missing file", { folder.filePath(QStringLiteral("gone.srpreset")) }, std::nullopt, std::nullopt,
            true },
        { "another site", { QStringLiteral("https://elsewhere.test/demo?version=2") }, std::nullopt,
            std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps growing over the rows, so each row compares the count before and after
        // instead of the total.
        const qsizetype before = log.messagesContaining(QStringLiteral("Start argument ignored")).size();
        const StartLink source = read(c.arguments);
        EXPECT_EQ(source.startLink(), c.startLink);
        EXPECT_EQ(source.initialRoute(), c.initialRoute);
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Start argument ignored")).size() - before,
            c.warned ? 1 : 0);
        if (c.startLink) {
            // Of the accepted links, those starting with file: must be local files to QUrl, and a
            // content: link must not be.
            EXPECT_EQ(QUrl(*c.startLink).isLocalFile(), c.startLink->startsWith(QStringLiteral("file:")));
        }
    }
    // The file link names the file itself once decoded.
    EXPECT_EQ(QUrl(*read({ presetPath }).startLink()).toLocalFile(), presetPath);
    // The password of an ignored link stays out of the log.
    read({ QStringLiteral("https://elsewhere.test/x?version=2&user=u&password=hunter2") });
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("hunter2")).isEmpty());
}

// The command line's source reads nothing into its argument: deciding what it asks for, and
// logging what is ignored, happens once, in StartLink.
TEST_F(StartLinkTest, TheCommandLineSourceHandsBackTheFirstArgumentUnread)
{
    const QString elsewhere = QStringLiteral("https://elsewhere.test/x?version=2&user=u&password=hunter2");
    EXPECT_EQ(CommandLineStartLinkSource({ elsewhere, QStringLiteral("/") }).argument(), elsewhere);
    EXPECT_EQ(CommandLineStartLinkSource({ QStringLiteral("/") }).argument(), QStringLiteral("/"));
    // A null first argument and an empty list both count as no argument, not as an empty string.
    EXPECT_EQ(CommandLineStartLinkSource({ QString() }).argument(), std::nullopt);
    EXPECT_EQ(CommandLineStartLinkSource({}).argument(), std::nullopt);
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("Start argument ignored")).isEmpty());
}

TEST_F(StartLinkTest, TheDemoPageReceivesTheWholeRouteOfADemoLink)
{
    const QString link
        = QStringLiteral("https://") + kHost + QStringLiteral("/demo?version=2&user=gm&password=x%3D");
    const StartLink source = read({ link });
    startRouter(source.initialRoute());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->route, QString::fromLatin1(RouteRules::kDemoMode));
    // The query is carried over as written: x%3D is still encoded here and has not become x=.
    EXPECT_EQ(page()->location.text(), QStringLiteral("/demo_mode?version=2&user=gm&password=x%3D"));
    EXPECT_EQ(built.size(), 1);
}

} // namespace
} // namespace sonorell::tests
