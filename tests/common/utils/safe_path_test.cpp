/*
 * Checks that relative paths resolve below a root directory and that those which leave it, or name
 * the root itself, are refused. The path tests work on a real temporary tree with real links,
 * because the outcome depends on what the links point to. The last test covers asset ids and plain
 * file names, which are judged by their text alone. The resolving and requiring functions refuse
 * with UnsafePathException, the asking ones by returning false.
 */
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/safe_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Gives each test a tree of its own, which QTemporaryDir removes afterwards. The outside folder is
// a sibling of root and really exists, so "../outside" cannot be refused merely for naming
// nothing.
class SafePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("root"));
        outside = dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/inner")));
        ASSERT_TRUE(QDir().mkpath(outside));
    }

    QTemporaryDir dir;
    QString root;
    QString outside;
};

} // namespace

TEST_F(SafePathTest, RelativePathsOfPlainNamesResolveBelowTheRoot)
{
    EXPECT_EQ(SafePath::resolveInside(root, QStringLiteral("a.txt")), root + QStringLiteral("/a.txt"));
    EXPECT_EQ(SafePath::resolveInside(root, QStringLiteral("private/x-1/b.kesamodel")),
              root + QStringLiteral("/private/x-1/b.kesamodel"));
    // A doubled slash is collapsed, not refused as an empty name.
    EXPECT_EQ(SafePath::resolveInside(root, QStringLiteral("inner//c")), root + QStringLiteral("/inner/c"));
    // The root may itself not exist yet.
    EXPECT_EQ(SafePath::resolveInside(root + QStringLiteral("/new"), QStringLiteral("d")),
              root + QStringLiteral("/new/d"));
}

TEST_F(SafePathTest, PathsThatLeaveOrNameTheRootAreRefused)
{
    // Dot segments are refused wherever they stand, even in "./a", which would stay inside.
    // "inner/.." is refused as well, since it comes out at the root itself. Backslashes and drive
    // letters are refused although Unix file systems take them as ordinary characters.
    const char* cases[] = {"", "/", "..", "../outside", "inner/../../outside", "inner/..", ".", "./a", "a/./b",
                           "/etc/passwd", "\\x", "a\\b", "..\\outside", "C:/x", "C:x", "//server/share"};
    for (const char* path : cases) {
        EXPECT_THROW(SafePath::resolveInside(root, QString::fromUtf8(path)), UnsafePathException) << path;
    }
    // An empty root is refused even with a harmless name, so nothing gets resolved against the
    // working directory.
    EXPECT_THROW(SafePath::resolveInside(QString(), QStringLiteral("a")), UnsafePathException);
}

TEST_F(SafePathTest, LinksAreFollowedBeforeTheCheck)
{
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/inner"), root + QStringLiteral("/alias")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), root + QStringLiteral("/dangling")));

    EXPECT_THROW(SafePath::resolveInside(root, QStringLiteral("escape")), UnsafePathException);
    // The last part does not exist yet, so the link has to be noticed in the part of the path that
    // does.
    EXPECT_THROW(SafePath::resolveInside(root, QStringLiteral("escape/new.txt")), UnsafePathException);
    // The link's target is missing, yet creating a file through the link would put it outside the
    // root.
    EXPECT_THROW(SafePath::resolveInside(root, QStringLiteral("dangling")), UnsafePathException);
    // A link that stays inside is allowed, and the result keeps the alias as written instead of
    // the folder it leads to.
    EXPECT_EQ(SafePath::resolveInside(root, QStringLiteral("alias/x")), root + QStringLiteral("/alias/x"));

    // A root reached through a link is compared in its resolved form.
    const QString linkedRoot = dir.filePath(QStringLiteral("linkedRoot"));
    ASSERT_TRUE(QFile::link(root, linkedRoot));
    EXPECT_EQ(SafePath::resolveInside(linkedRoot, QStringLiteral("inner/y")), linkedRoot + QStringLiteral("/inner/y"));
    EXPECT_FALSE(SafePath::isStrictlyInside(root, root));
    // The sibling's path begins with the root's text, so a bare prefix comparison would wrongly
    // accept it; the match has to end at a separator.
    EXPECT_FALSE(SafePath::isStrictlyInside(root, root + QStringLiteral("-sibling/a")));
}

TEST(SafePathNamesTest, AssetIdsAndPlainFileNames)
{
    EXPECT_TRUE(SafePath::isAssetId(QStringLiteral("0b6f1c1e-3c5a-4f7e-9d1b-2a8e6c4d5f70")));
    EXPECT_TRUE(SafePath::isAssetId(QStringLiteral("abc-p")));
    // The last entry is the UTF-8 form of an accented word: letters beyond ASCII do not count as
    // id characters.
    for (const char* id : {"", "..", "a/b", "a\\b", "a b", "a.b", "a_b", "C:", "\xc3\xa9t\xc3\xa9"}) {
        EXPECT_FALSE(SafePath::isAssetId(QString::fromUtf8(id))) << id;
        EXPECT_THROW(SafePath::requireAssetId(QString::fromUtf8(id)), UnsafePathException) << id;
    }

    EXPECT_TRUE(SafePath::isPlainFileName(QStringLiteral("Forest Night.kesamodel")));
    // A leading dot is allowed; only the whole names "." and ".." are refused.
    EXPECT_TRUE(SafePath::isPlainFileName(QStringLiteral(".hidden")));
    for (const char* name : {"", ".", "..", "a/b", "/a", "a\\b", "C:x"}) {
        EXPECT_FALSE(SafePath::isPlainFileName(QString::fromUtf8(name))) << name;
        EXPECT_THROW(SafePath::requirePlainFileName(QString::fromUtf8(name)), UnsafePathException) << name;
    }
    // NUL is tested apart from the list because a C string would end at it and arrive as an empty
    // name.
    EXPECT_FALSE(SafePath::isPlainFileName(QString(QChar(0))));
}
