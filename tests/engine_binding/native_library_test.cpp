/*
 * Checks how the engine's shared library is found, opened and searched for functions. A library
 * object knows its absolute path from the start but opens the file only at the first resolve(),
 * and later calls reuse what was opened. The folder set in KesaNativeAPI is shared by the whole
 * process, so a test that changes it has to put it back. The last test starts the test program a
 * second time, because the loader's search path can only be given to a new process.
 */
#include "support/engine_fixture.h"

#include "engine_binding/native/kesa_exception.h"
#include "engine_binding/native/kesa_native_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace sonorell::testing {
namespace {

using NativeLibraryTest = EngineFixture;

TEST_F(NativeLibraryTest, OpensTheLibraryByAbsolutePathFromItsFolderOnce)
{
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName(), engineLibraryDirectory());
    // Constructing the object opens nothing, yet the path is already known.
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.filePath(), QDir(engineLibraryDirectory()).absoluteFilePath(QStringLiteral("libKesaEngine.so")));

    EXPECT_NE(library.resolve("KesaPlatform_Startup"), nullptr);
    EXPECT_NE(library.resolve("KesaEngine_Startup"), nullptr);

    EXPECT_TRUE(library.isOpen());
    // Two functions were resolved, but the library was opened just once.
    EXPECT_EQ(library.openCount(), 1);
}

TEST_F(NativeLibraryTest, AFolderWithoutTheLibraryFailsAndALaterCallTriesAgain)
{
    // The stand-in is already loaded in this process, so any lookup by name alone would succeed.
    ASSERT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName(), folder.path());
    try {
        // The exception is the wanted outcome. Reaching FAIL() would mean that the copy already in
        // memory was accepted in place of a file in the folder.
        library.resolve("KesaPlatform_Startup");
        FAIL() << "a library outside the folder was opened";
    } catch (const KesaException& e) {
        // The message has to name the folder, so that a reader of the error can see where the
        // library was expected.
        EXPECT_TRUE(e.toString().contains(folder.path())) << e.toString().toStdString();
    }
    EXPECT_FALSE(library.isOpen());

    ASSERT_TRUE(QFile::link(QDir(engineLibraryDirectory()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()),
                            folder.filePath(KesaNativeAPI::engineLibraryFileName())));
    // The same object is asked again after the link appears, which shows that the earlier failure
    // was not remembered.
    EXPECT_NE(library.resolve("KesaPlatform_Startup"), nullptr);
    // The path is that of the link in the temporary folder and not of the file it points to.
    EXPECT_EQ(library.filePath(), QDir(folder.path()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()));
}

TEST_F(NativeLibraryTest, AMissingFunctionFailsWithoutSpoilingTheLibrary)
{
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName(), engineLibraryDirectory());
    EXPECT_THROW(library.resolve("KesaEngine_DoesNotExist"), KesaException);
    // A name that cannot be found raises an error for that call alone. The library stays open, and
    // the next lookup does not open it again.
    EXPECT_NE(library.resolve("KesaEngine_Shutdown"), nullptr);
    EXPECT_EQ(library.openCount(), 1);
}

TEST_F(NativeLibraryTest, TheDefaultFolderIsTheProgramsFolder)
{
    // An empty optional drops the folder the tests use and brings back the default.
    KesaNativeAPI::setLibraryDirectory(std::nullopt);
    EXPECT_EQ(KesaNativeAPI::libraryDirectory(), QCoreApplication::applicationDirPath());
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName());
    EXPECT_EQ(library.filePath(),
              QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()));
    // The test program's folder holds no engine library, and no other place is searched.
    EXPECT_THROW(library.resolve("KesaPlatform_Startup"), KesaException);
    // Later tests in this process need the real folder again. Without this line they would look
    // for the engine beside the test program.
    KesaNativeAPI::setLibraryDirectory(engineLibraryDirectory());
}

TEST_F(NativeLibraryTest, EveryEngineFunctionSharesTheOneOpenedLibrary)
{
    startEngine();
    KesaNativeEngine::getVersionString();
    EXPECT_EQ(KesaNativeAPI::engine().openCount(), 1);
    EXPECT_EQ(KesaNativeAPI::engine().filePath(),
              QDir(engineLibraryDirectory()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()));
}

// The dynamic loader reads LD_LIBRARY_PATH only when a process starts: the test runs itself again
// with a copy of the engine library on that path, named here for the second run.
constexpr const char* kDecoyVariable = "SONORELL_TEST_DECOY_ENGINE";

// The test plays two parts. The first run prepares the decoy and starts the program again, and the
// second run loads the libraries and looks at what was mapped.
TEST(NativeLibraryLoading, ADecoyEngineLibraryOnTheSearchPathIsNeverMapped)
{
    // The kernel lists mapped files under their real paths, so symbolic links are resolved before
    // comparing.
    const QString engineFile
        = QFileInfo(QDir(engineLibraryDirectory()).filePath(KesaNativeAPI::engineLibraryFileName()))
              .canonicalFilePath();
    // Only the second run finds this variable set, and that decides which part is played.
    const QString decoy = qEnvironmentVariable(kDecoyVariable);
    if (!decoy.isEmpty()) {
        // The integration library first, which links the engine library.
        KesaNativeAPI::setLibraryDirectory(engineLibraryDirectory());
        // Opening the integration library makes the dynamic loader look for the engine library it
        // depends on. This is the moment when the search path could bring in the decoy.
        EXPECT_NE(KesaNativeAPI::integration().resolve("KesaHostIntegration_InitHostApiDL"), nullptr);
        EXPECT_NE(KesaNativeAPI::engine().resolve("KesaPlatform_Startup"), nullptr);
        QFile maps(QStringLiteral("/proc/self/maps"));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString mapped = QString::fromUtf8(maps.readAll());
        EXPECT_FALSE(mapped.contains(decoy)) << "the decoy was mapped";
        EXPECT_TRUE(mapped.contains(engineFile));
        // The second run must end here, or it would start a third one and so on.
        return;
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString decoyFile = QDir(folder.path()).filePath(KesaNativeAPI::engineLibraryFileName());
    // A real copy is needed. A link would resolve to the path of the genuine library, and the two
    // could not be told apart in the map.
    ASSERT_TRUE(QFile::copy(engineFile, decoyFile));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
    environment.insert(QString::fromLatin1(kDecoyVariable), QFileInfo(decoyFile).canonicalFilePath());
    QProcess again;
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::MergedChannels);
    // The filter repeats this test's suite and name, so renaming the test means changing it here
    // too.
    again.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral(
            "--gtest_filter=NativeLibraryLoading.ADecoyEngineLibraryOnTheSearchPathIsNeverMapped") });
    ASSERT_TRUE(again.waitForFinished(60000));
    const QString output = QString::fromUtf8(again.readAll());
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
    // A filter that matches no test can still end with exit code 0, so the output must also show
    // that one test ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace sonorell::testing
