// The banner view's navigation check and its data folder.
#include "common/widgets/banner/sr_banner_navigation.h"
#include "common/widgets/banner/sr_web_view_data_folder.h"
#include "support/recording_url_opener.h"
#include "support/reported_errors.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Carries a scheme and a port on purpose: the table has an address that differs in both and must
// still stay in the view.
const QString kHost = QStringLiteral("https://banners.example.test:8443");

struct NavigationCase {
    const char* address;
    BannerNavigation expected;
    // Kept apart from the expected result because cancelling does not imply opening: the file: and
    // qrc: addresses are cancelled and go nowhere.
    bool openedOutside;
};

class BannerNavigationTable : public ::testing::TestWithParam<NavigationCase> { };

TEST_P(BannerNavigationTable, KeepsTheBannerHostInTheView)
{
    const NavigationCase& c = GetParam();
    ReportedErrors errors(true);
    RecordingUrlOpener opener;

    EXPECT_EQ(shouldOverrideUrlLoading(QUrl(QString::fromUtf8(c.address)), kHost, opener), c.expected)
        << c.address;

    // Compares the whole list, so an address opened twice or altered on the way fails as well.
    EXPECT_EQ(opener.opened, c.openedOutside ? QStringList { QString::fromUtf8(c.address) } : QStringList())
        << c.address;
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Open external url ")).size(),
        c.openedOutside ? 1 : 0);
}

// Proceeding is expected for the banner host, an empty address, about: and data:. Web addresses of
// other hosts, mailto: and tel: are cancelled and handed to the opener. The upper-case host
// matches because QUrl lowers the case of host names.
INSTANTIATE_TEST_SUITE_P(Addresses, BannerNavigationTable,
    ::testing::Values(NavigationCase { "", BannerNavigation::proceed, false },
        NavigationCase {
            "https://banners.example.test:8443/in-app-windows-production", BannerNavigation::proceed, false },
        // The host decides, not the port or the scheme.
        NavigationCase { "http://BANNERS.example.test/next", BannerNavigation::proceed, false },
        NavigationCase { "https://other.example.test/page", BannerNavigation::cancel, true },
        NavigationCase { "http://other.example.test/page", BannerNavigation::cancel, true },
        NavigationCase { "mailto:gm@example.test", BannerNavigation::cancel, true },
        NavigationCase { "tel:+4930123456", BannerNavigation::cancel, true },
        NavigationCase { "file:///etc/passwd", BannerNavigation::cancel, false },
        NavigationCase { "qrc:/config/logger.yaml", BannerNavigation::cancel, false },
        NavigationCase { "about:blank", BannerNavigation::proceed, false },
        NavigationCase { "data:text/html,hello", BannerNavigation::proceed, false }));

TEST(BannerNavigation, AFailedOrRaisingLaunchStillCancels)
{
    ReportedErrors errors(true);
    RecordingUrlOpener opener;
    const QUrl mail(QStringLiteral("mailto:gm@example.test"));

    // The opener now reports that it could not open the address; the navigation must be cancelled
    // all the same, with one log line.
    opener.openable = false;
    EXPECT_EQ(shouldOverrideUrlLoading(mail, kHost, opener), BannerNavigation::cancel);
    EXPECT_EQ(errors.capture
                  .messagesContaining(QStringLiteral("Failed to launch external url mailto:gm@example.test"))
                  .size(),
        1);

    opener.raises = true;
    EXPECT_EQ(shouldOverrideUrlLoading(mail, kHost, opener), BannerNavigation::cancel);
    // One reported text after both calls together.
    EXPECT_EQ(errors.texts().size(), 1);
}

// A null variable value means unset, and a null expectedBase stands for the generic cache
// location, which is only known at run time.
struct FolderCase {
    const char* name;
    const char* localAppData;
    const char* appData;
    const char* expectedBase;
};

class WebViewDataFolderTable : public ::testing::TestWithParam<FolderCase> { };

TEST_P(WebViewDataFolderTable, LiesBelowTheFirstBaseThatIsSet)
{
    const FolderCase& c = GetParam();
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restore below relies on that difference.
    const QByteArray savedLocal = qgetenv("LOCALAPPDATA");
    const QByteArray savedApp = qgetenv("APPDATA");
    const auto setOrUnset = [](const char* name, const char* value) {
        value != nullptr ? qputenv(name, value) : qunsetenv(name);
    };
    setOrUnset("LOCALAPPDATA", c.localAppData);
    setOrUnset("APPDATA", c.appData);

    const QString base = c.expectedBase != nullptr
        ? QString::fromUtf8(c.expectedBase)
        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    EXPECT_EQ(webViewDataFolder(), base + QStringLiteral("/Ferrowind Labs/Sonorell/WebView2"));

    // The check above is an EXPECT, so a failure there still reaches this restore and later tests
    // keep their environment.
    setOrUnset("LOCALAPPDATA", savedLocal.isNull() ? nullptr : savedLocal.constData());
    setOrUnset("APPDATA", savedApp.isNull() ? nullptr : savedApp.constData());
}

// LOCALAPPDATA wins when both are set, APPDATA is used when it stands alone. The name of each case
// becomes part of the test's name, so it must be made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Environments, WebViewDataFolderTable,
    ::testing::Values(FolderCase { "LocalAppData", "/tmp/local", "/tmp/roaming", "/tmp/local" },
        FolderCase { "AppDataAlone", nullptr, "/tmp/roaming", "/tmp/roaming" },
        // Not the shared temporary folder: the user's own cache folder.
        FolderCase { "Neither", nullptr, nullptr, nullptr }),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::tests
