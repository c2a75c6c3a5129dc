/*
 * Finds and opens the engine and integration libraries and hands out their functions by name. Each
 * entry function at the end ties a C declaration to the library that exports it; resolving a
 * symbol opens that library if needed, and opening the integration library opens the engine first.
 * The folder can be set for the process and matters until a library is open. A missing file, a
 * failed load or an absent symbol raises KesaException.
 */
#include "engine_binding/native/kesa_native_api.h"

#include "engine_binding/native/kesa_exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sonorell {

namespace {

std::optional<QString>& configuredDirectory()
{
    // A local static exists from its first use, so the folder can be set or read even while other
    // static objects are being initialized.
    static std::optional<QString> directory;
    return directory;
}

} // namespace

KesaNativeLibrary::KesaNativeLibrary(
    QString fileName, std::optional<QString> directory, KesaNativeLibrary* dependency)
    : m_fileName(std::move(fileName))
    , m_directory(std::move(directory))
    , m_dependency(dependency)
{
}

QString KesaNativeLibrary::filePath() const
{
    // An open library reports the file it was loaded from, so changing the folder afterwards does
    // not alter the answer.
    if (m_library) {
        return m_library->fileName();
    }
    // The library's own folder comes first, then the process-wide one, then the application's.
    // With "/opt/app/lib/../native" and "libKesaEngine.so" the cleaned result is
    // "/opt/app/native/libKesaEngine.so".
    const QString directory = m_directory.value_or(KesaNativeAPI::libraryDirectory());
    return QDir::cleanPath(QDir(directory).absoluteFilePath(m_fileName));
}

void KesaNativeLibrary::open()
{
    // If the dependency cannot be opened, its exception leaves this library unopened as well.
    if (m_dependency != nullptr && !m_dependency->isOpen()) {
        m_dependency->open();
    }
    const QString path = filePath();
    // QLibrary would try other names in the same folder; only the exact file may be opened.
    if (!QFileInfo(path).isFile()) {
        throw KesaException(QStringLiteral("Cannot open native library ") + path + QStringLiteral(": file not found"));
    }
    // The library stays in a local until it has loaded, so a failed attempt leaves the member
    // empty and the next resolve tries again. The count therefore covers successful opens only.
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        throw KesaException(QStringLiteral("Cannot open native library ") + path + QStringLiteral(": ") +
                            library->errorString());
    }
    m_library = std::move(library);
    ++m_openCount;
}

QFunctionPointer KesaNativeLibrary::resolve(const char* symbol)
{
    if (!m_library) {
        open();
    }
    const QFunctionPointer function = m_library->resolve(symbol);
    // Throwing here names the missing symbol at once; a null pointer handed back would crash only
    // when called.
    if (function == nullptr) {
        throw KesaException(QStringLiteral("Native library ") + m_library->fileName() +
                            QStringLiteral(" does not export ") + QString::fromLatin1(symbol));
    }
    return function;
}

KesaNativeLibrary& KesaNativeAPI::engine()
{
    // Creating this object loads nothing; the file is touched when a symbol is first resolved or
    // open is called.
    static KesaNativeLibrary library(engineLibraryFileName());
    return library;
}

KesaNativeLibrary& KesaNativeAPI::integration()
{
    // The integration library links the engine library; the system's search (which takes
    // LD_LIBRARY_PATH first) must never pick a second copy of it.
    static KesaNativeLibrary library(integrationLibraryFileName(), std::nullopt, &engine());
    return library;
}

QString KesaNativeAPI::engineLibraryFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("KesaEngine.dll");
#else
    return QStringLiteral("libKesaEngine.so");
#endif
}

QString KesaNativeAPI::integrationLibraryFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("KesaIntegration.dll");
#else
    return QStringLiteral("libKesaIntegration.so");
#endif
}

QString KesaNativeAPI::libraryDirectory()
{
    // Without a configured folder this asks Qt for the application's own, which needs an existing
    // QCoreApplication.
    return configuredDirectory().value_or(QCoreApplication::applicationDirPath());
}

void KesaNativeAPI::setLibraryDirectory(std::optional<QString> directory)
{
    // An empty optional goes back to the application's folder. Set the folder before the first
    // symbol is resolved, because a library that is already open stays where it is.
    configuredDirectory() = std::move(directory);
}

namespace kesa_entry {

// The function has the same name as the C function it stands for, so the leading :: is what
// selects the C declaration. Its type is taken from there, which keeps the pointer's signature in
// step with the header, and #name turns the same word into the symbol to look up. The static gives
// each function one entry object for the whole process.
#define SR_KESA_DEFINE_ENTRY(library, name)                                                        \
    decltype(&::name) name()                                                                       \
    {                                                                                              \
        static KesaNativeFunction<decltype(&::name)> entry(&KesaNativeAPI::library, #name);        \
        return entry.get();                                                                        \
    }

// The first argument must name the KesaNativeAPI accessor of the library that exports the symbol;
// with the wrong one the line still compiles, and the lookup fails at run time.
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_Startup)
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_AudioDevice_Init)
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_AudioDevice_Start)
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_AudioDevice_GetSampleRateAndBlockSize)
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_AudioDevice_Stop)
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_AudioDevice_Deinit)
SR_KESA_DEFINE_ENTRY(engine, KesaPlatform_FilesystemHandler_SetResourcesDirectory)
SR_KESA_DEFINE_ENTRY(engine, KesaEngine_Startup)
SR_KESA_DEFINE_ENTRY(engine, KesaEngine_SetLogLevel)
SR_KESA_DEFINE_ENTRY(engine, KesaEngine_Shutdown)
SR_KESA_DEFINE_ENTRY(engine, KesaEngine_GetVersionString)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStackFactory_Create)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStackFactory_Destroy)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_GetCallbackRegistryHandle)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_GetParametersHandle)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_GetChannelStripHandle)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_LoadProject)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_RemoveProjectById)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_LoadPages)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_RemovePages)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_GetLoadedPagesByProject)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_CreatePlayback)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_DestroyPlayback)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_SelectPageInstant)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_SelectPageAdaptive)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_UnSelectPageInstant)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_UnSelectPageAdaptive)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_TriggerPlayback)
SR_KESA_DEFINE_ENTRY(engine, KesaPlaybackStack_SetVolume)
SR_KESA_DEFINE_ENTRY(engine, KesaChannelStrip_SetVolume)
SR_KESA_DEFINE_ENTRY(engine, KesaChannelStrip_SetLayerVolume)
SR_KESA_DEFINE_ENTRY(engine, KesaParameters_GetParameters)
SR_KESA_DEFINE_ENTRY(engine, KesaParameter_SetValue)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_InitHostApiDL)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_RegisterReportingCallbacks)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_ReleasePlaybackState)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_ReleaseLoadPagesResult)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_ReleaseLoadProjectResult)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_SetTraceOutputCallback)
SR_KESA_DEFINE_ENTRY(integration, KesaHostIntegration_InvokePlatformMethod)
#undef SR_KESA_DEFINE_ENTRY

} // namespace kesa_entry

} // namespace sonorell
