/*
 * Checks the file helpers against real files in temporary folders: sorting and recognising files
 * by name, listing a folder, copying a folder tree and verifying the copy, and reading a file
 * under a size cap. Each test that touches the disk builds its own tree with writeFile, runs the
 * helper and reads the result back with readFile. The copy tests also look at what lies outside
 * the destination, because links could lead a write there.
 */
#include "common/exception_handling/base_exception.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_comparator.h"
#include "common/utils/file/file_copy.h"
#include "common/utils/file/file_extension.h"
#include "common/utils/task_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Creates missing parent folders and replaces earlier content, since WriteOnly truncates. A failed
// open is recorded as a failure but returns only from this helper, not from the calling test.
void writeFile(const QString& file, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
}

// A file that cannot be opened reads as empty, just like an empty file, so compare the result with
// non-empty text.
QByteArray readFile(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(FileSorter, SraassetFilesFirstThenByLastNamePiece)
{
    QStringList files = { QStringLiteral("/p/b.srasset"), QStringLiteral("/p/x.png"),
        QStringLiteral("/p/a.srasset"), QStringLiteral("/p/meta.data.json") };
    // The sorter answers with a sign, below, at or above zero, while std::sort wants a strict
    // "comes before"; equal files must therefore give false.
    std::sort(files.begin(), files.end(),
        [](const QString& a, const QString& b) { return srcontainerSubFolderSorter(a, b) < 0; });
    EXPECT_EQ(files,
        (QStringList { QStringLiteral("/p/a.srasset"), QStringLiteral("/p/b.srasset"),
            QStringLiteral("/p/meta.data.json"), QStringLiteral("/p/x.png") }));

    EXPECT_EQ(srcontainerSubFolderSorter(QStringLiteral("FILE.SRASSET"), QStringLiteral("a.png")), -1)
        << "any letter case counts as an asset here";
    EXPECT_EQ(srcontainerSubFolderSorter(QStringLiteral("z.png"), QStringLiteral("y.srasset")), 1);
    // The compared piece is the one just before the extension. Both names have "x" there, so they
    // tie although their first pieces and extensions differ; in the sort above, "data" puts
    // meta.data.json before x.png.
    EXPECT_EQ(srcontainerSubFolderSorter(QStringLiteral("1.x.png"), QStringLiteral("2.x.json")), 0);
    // 'B' is 0x42 and 'a' is 0x61, so upper case comes first; a comparison that ignored case would
    // give the opposite order.
    EXPECT_EQ(srcontainerSubFolderSorter(QStringLiteral("B.png"), QStringLiteral("a.png")), -1)
        << "code unit order";
}

TEST(TypeCheck, ExtensionsMatchExactly)
{
    EXPECT_TRUE(TypeCheck::isSRasset(QStringLiteral("/c/file.srasset")));
    // Letter case counts here, unlike in the sorter above, which takes FILE.SRASSET for an asset.
    EXPECT_FALSE(TypeCheck::isSRasset(QStringLiteral("/c/FILE.SRASSET")));
    // Only the end of the file name decides, not an extension on a parent folder.
    EXPECT_FALSE(TypeCheck::isSRasset(QStringLiteral("/c.srasset/file")));
    EXPECT_TRUE(TypeCheck::isSRalias(QStringLiteral("a.b.sralias")));
    EXPECT_TRUE(TypeCheck::isSRpreset(QStringLiteral("p.srpreset")));
    EXPECT_TRUE(TypeCheck::isSRconfig(QStringLiteral("default.srconfig")));
    EXPECT_TRUE(TypeCheck::isSRuniverse(QStringLiteral("u.sruniverse")));
    EXPECT_TRUE(TypeCheck::isCSV(QStringLiteral("map.csv")));
    EXPECT_FALSE(TypeCheck::isCSV(QStringLiteral("map.csv.bak")));
}

TEST(DirectoryExtension, SubFilesArePlainFilesDirectlyInside)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), "a");
    writeFile(dir.filePath(QStringLiteral("b.srasset")), "b");
    writeFile(dir.filePath(QStringLiteral("sub/deep.txt")), "d");
    // The link leads to a plain file and must still be left out, as must the file one level down.
    QFile::link(dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("link.txt")));
    QStringList files = DirectoryExtension::getSubFiles(dir.path());
    // Sorted first, so that the test does not depend on the order in which the folder is listed.
    files.sort();
    EXPECT_EQ(files,
        (QStringList { dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.srasset")) }));
}

TEST(CopyFolders, CopiesFilesFoldersAndLinksAndReplacesFiles)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString destination = dir.filePath(QStringLiteral("new/destination"));
    writeFile(source + QStringLiteral("/file.bin"), "new content");
    writeFile(source + QStringLiteral("/sub/inner.txt"), "inner");
    // Both links have relative targets, which resolve from the folder the link is in. Their copies
    // must therefore lead to the destination's own sub and file.bin, not back into the source.
    QFile::link(QStringLiteral("sub"), source + QStringLiteral("/folder.link"));
    QFile::link(QStringLiteral("file.bin"), source + QStringLiteral("/file.link"));
    writeFile(destination + QStringLiteral("/file.bin"), "old");
    writeFile(destination + QStringLiteral("/kept.txt"), "kept");
    // Links at the destination are replaced, never written through: nothing outside changes.
    writeFile(dir.filePath(QStringLiteral("outside.txt")), "outside");
    writeFile(dir.filePath(QStringLiteral("outside/inner.txt")), "outside inner");
    // Copying sub/inner.txt through this link would overwrite outside/inner.txt, so the link has
    // to give way to a real folder.
    QFile::link(dir.filePath(QStringLiteral("outside")), destination + QStringLiteral("/sub"));
    QFile::link(dir.filePath(QStringLiteral("outside.txt")), destination + QStringLiteral("/file.link"));

    waitForTask(copyFolders(destination, source));
    EXPECT_FALSE(QFileInfo(destination + QStringLiteral("/sub")).isSymLink());
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("outside/inner.txt"))), "outside inner");
    EXPECT_EQ(
        QDir(dir.filePath(QStringLiteral("outside"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList { QStringLiteral("inner.txt") });
    EXPECT_EQ(readFile(destination + QStringLiteral("/file.bin")), "new content");
    EXPECT_EQ(readFile(destination + QStringLiteral("/sub/inner.txt")), "inner");
    // The copy merges into the destination: a file unknown to the source stays, and the check
    // below accepts it.
    EXPECT_EQ(readFile(destination + QStringLiteral("/kept.txt")), "kept");
    EXPECT_EQ(QFileInfo(destination + QStringLiteral("/folder.link")).symLinkTarget(),
        destination + QStringLiteral("/sub"));
    EXPECT_EQ(QFileInfo(destination + QStringLiteral("/file.link")).symLinkTarget(),
        destination + QStringLiteral("/file.bin"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("outside.txt"))), "outside");
    EXPECT_NO_THROW(verifyFolderCopy(destination, source));

    // The source grows from 5 to 11 bytes after the copy, which the check has to notice.
    writeFile(source + QStringLiteral("/sub/inner.txt"), "grown inner");
    EXPECT_THROW(verifyFolderCopy(destination, source), SRException) << "sizes differ";
}

TEST(CopyFolders, ExcludedFoldersAreLeftOutOfCopyAndCheck)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString destination = dir.filePath(QStringLiteral("destination"));
    writeFile(source + QStringLiteral("/kept.txt"), "kept");
    writeFile(source + QStringLiteral("/a/also.txt"), "also");
    writeFile(source + QStringLiteral("/a/inner/left.txt"), "left");
    writeFile(source + QStringLiteral("/inner/copied.txt"), "same name elsewhere");

    // Excluded paths are relative to the source root, so "a/inner" leaves the top-level folder
    // "inner" in the copy.
    const QStringList excluded { QStringLiteral("a/inner") };
    waitForTask(copyFolders(destination, source, excluded));
    EXPECT_EQ(readFile(destination + QStringLiteral("/a/also.txt")), "also");
    EXPECT_EQ(readFile(destination + QStringLiteral("/inner/copied.txt")), "same name elsewhere");
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/a/inner")));
    EXPECT_NO_THROW(verifyFolderCopy(destination, source, excluded));
    // Without the same list the check misses a/inner, so copy and check must be given equal
    // exclusions.
    EXPECT_THROW(verifyFolderCopy(destination, source), SRException);
}

TEST(CopyFolders, MissingSourceFails)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    try {
        // The destination comes first in the argument list, the source second.
        waitForTask(copyFolders(dir.filePath(QStringLiteral("to")), missing));
        FAIL() << "no source";
    } catch (const SRException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Source directory does not exist: ") + missing);
    }
    // The source is checked before anything is created, so a failed copy leaves no empty folder
    // behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("to"))));
}

// The cap holds at its edges, and for a file whose size is not known beforehand (a /proc file
// reports 0 bytes and has more), which is read whole as long as it keeps under the cap.
TEST(CappedFile, ReadsWholeFilesUpToTheCapAndRefusesLargerOnes)
{
    QTemporaryDir dir;
    constexpr qint64 cap = 1000;
    // The cap is inclusive: 999 and 1000 bytes are read whole, 1001 already throws.
    for (const qint64 size : { qint64(0), qint64(1), cap - 1, cap, cap + 1, 3 * cap }) {
        SCOPED_TRACE(size);
        const QString file = dir.filePath(QStringLiteral("doc-%1").arg(size));
        const QByteArray content(size, 'd');
        writeFile(file, content);
        if (size <= cap) {
            EXPECT_EQ(CappedFile::read(file, cap), content);
        } else {
            EXPECT_THROW(CappedFile::read(file, cap), SRException);
        }
    }
    const QString unsized = QStringLiteral("/proc/self/maps");
    // Makes sure the file really reports no size; otherwise the reads below would not exercise the
    // unknown-size case.
    ASSERT_EQ(QFileInfo(unsized).size(), 0);
    const QByteArray whole = CappedFile::read(unsized);
    EXPECT_GT(whole.size(), 100);
    EXPECT_TRUE(whole.endsWith('\n'));
    // The content was just seen to exceed 100 bytes while the reported size is 0, so the refusal
    // must come from counting the bytes read.
    EXPECT_THROW(CappedFile::read(unsized, 100), SRException);
}

} // namespace
