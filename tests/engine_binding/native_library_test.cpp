#include "engine_fixture.h"

#include "engine_binding/native/kesa_exception.h"
#include "engine_binding/native/kesa_native_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sonorell::testing {
namespace {

using NativeLibraryTest = EngineFixture;

TEST_F(NativeLibraryTest, OpensTheLibraryByAbsolutePathFromItsFolderOnce)
{
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName(), engineLibraryDirectory());
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.filePath(), QDir(engineLibraryDirectory()).absoluteFilePath(QStringLiteral("libKesaEngine.so")));

    EXPECT_NE(library.resolve("KesaPlatform_Startup"), nullptr);
    EXPECT_NE(library.resolve("KesaEngine_Startup"), nullptr);

    EXPECT_TRUE(library.isOpen());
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
        library.resolve("KesaPlatform_Startup");
        FAIL() << "a library outside the folder was opened";
    } catch (const KesaException& e) {
        EXPECT_TRUE(e.toString().contains(folder.path())) << e.toString().toStdString();
    }
    EXPECT_FALSE(library.isOpen());

    ASSERT_TRUE(QFile::link(QDir(engineLibraryDirectory()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()),
                            folder.filePath(KesaNativeAPI::engineLibraryFileName())));
    EXPECT_NE(library.resolve("KesaPlatform_Startup"), nullptr);
    EXPECT_EQ(library.filePath(), QDir(folder.path()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()));
}

TEST_F(NativeLibraryTest, AMissingFunctionFailsWithoutSpoilingTheLibrary)
{
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName(), engineLibraryDirectory());
    EXPECT_THROW(library.resolve("KesaEngine_DoesNotExist"), KesaException);
    EXPECT_NE(library.resolve("KesaEngine_Shutdown"), nullptr);
    EXPECT_EQ(library.openCount(), 1);
}

TEST_F(NativeLibraryTest, TheDefaultFolderIsTheProgramsFolder)
{
    KesaNativeAPI::setLibraryDirectory(std::nullopt);
    EXPECT_EQ(KesaNativeAPI::libraryDirectory(), QCoreApplication::applicationDirPath());
    KesaNativeLibrary library(KesaNativeAPI::engineLibraryFileName());
    EXPECT_EQ(library.filePath(),
              QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(KesaNativeAPI::engineLibraryFileName()));
    // The test program's folder holds no engine library, and no other place is searched.
    EXPECT_THROW(library.resolve("KesaPlatform_Startup"), KesaException);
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

} // namespace
} // namespace sonorell::testing
