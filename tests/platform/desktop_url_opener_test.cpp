/*
 * Checks by scheme and form which links the opener accepts. Only canOpen is asked, so no program
 * is started.
 */
#include "platform/desktop_url_opener.h"

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

TEST(DesktopUrlOpenerTest, OpensOnlyWebAndMailLinks)
{
    const std::vector<std::pair<QString, bool>> cases = {
        { "https://www.example.test/shop", true },
        { "http://example.test", true },
        { "HTTPS://example.test", true },
        { "mailto:help@example.test", true },
        { "file:///usr/bin/xterm", false },
        { "javascript:alert(1)", false },
        { "smb://server/share", false },
        { "https://", false },
        { "relative/path", false },
        { "", false },
    };
    const DesktopUrlOpener opener;
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(opener.canOpen(QUrl(text)), expected) << text.toStdString();
    }
}

} // namespace
} // namespace sonorell::tests
