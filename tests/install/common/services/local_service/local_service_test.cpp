/*
 * Looks for private install zips below a temporary install folder and checks which files the
 * service offers as candidates. The service works through a file manager bound to that folder,
 * which is created when missing. The tests place small files and links, then compare the paths
 * found relative to the folder.
 */
#include "common/data_providers/file_manager/file_managers.h"
#include "common/services/local_service/local_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

class LocalServiceTest : public ::testing::Test {
protected:
    // Creates missing parents and writes two bytes, which do not make a complete archive. The
    // search therefore has to go by file name and not by content.
    void place(const QString& relativePath) const
    {
        const QString path = m_temp.filePath(relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }
    // Returns the candidates relative to the install folder, checking the install reason of each
    // on the way. Sorting makes the comparison independent of the order of the search.
    QStringList found() const
    {
        QStringList paths;
        for (const auto& candidate : service.collectPrivateInstallZips()) {
            EXPECT_EQ(candidate->reason, InstallReason::install);
            paths << QDir(root).relativeFilePath(candidate->path);
        }
        paths.sort();
        return paths;
    }

    // Declared before root and service, because members are initialised in this order and both of
    // those depend on the folder.
    QTemporaryDir m_temp;
    QString root = m_temp.filePath(QStringLiteral("data/install"));
    LocalService service { std::make_shared<LocalInstallFileManager>(root) };
};

TEST_F(LocalServiceTest, AMissingFolderIsCreatedWithItsParentsAndHoldsNothing)
{
    EXPECT_EQ(service.getPrivateInstallFolderPath(), root);
    EXPECT_TRUE(QFileInfo(root).isDir());
    // Removes the parent as well, so the next search has to recreate two levels and still return
    // an empty list.
    QDir(m_temp.filePath(QStringLiteral("data"))).removeRecursively();
    EXPECT_EQ(found(), QStringList());
    EXPECT_TRUE(QFileInfo(root).isDir());
}

TEST_F(LocalServiceTest, FindsZipFilesBelowTheFolderWithoutFollowingLinks)
{
    struct Case {
        const char* path;
        bool found;
    };
    // The suffix is matched without regard to case. A hidden file is skipped but a hidden folder
    // is searched, and a folder named like a zip is not itself a candidate.
    const std::vector<Case> cases {
        { "a.zip", true },
        { ".hidden.zip", false },
        { "notes.txt", false },
        { "archive.zip.txt", false },
        { "UPPER.ZIP", true },
        { "sub/deeper/inner.Zip", true },
        { ".hidden-folder/seen.zip", true },
        { "folder.zip/inside.txt", false },
    };
    for (const Case& c : cases) {
        place(QStringLiteral("data/install/") + QLatin1String(c.path));
    }
    // Links to a folder and to a zip outside the install folder.
    const QString outside = m_temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(outside));
    place(QStringLiteral("elsewhere/far.zip"));
    // Following the links would add linked-folder/far.zip and link.zip to the result.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked-folder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/far.zip"), root + QStringLiteral("/link.zip")));

    QStringList expected;
    for (const Case& c : cases) {
        if (c.found) {
            expected << QLatin1String(c.path);
        }
    }
    expected.sort();
    EXPECT_EQ(found(), expected);
}

} // namespace
