#pragma once

#include "kesa_engine_api.h"

#include <QLibrary>
#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

// One native library, opened by absolute path from a folder the first time a function of it is
// needed and kept open for the life of the process. The system's library search is never used.
class KesaNativeLibrary {
public:
    // Without a folder, the library lives in KesaNativeAPI::libraryDirectory(). A library that
    // needs another one names it as `dependency`: that one is opened first, by its own absolute
    // path, so the system loader finds it already there instead of searching for a copy.
    explicit KesaNativeLibrary(QString fileName, std::optional<QString> directory = std::nullopt,
        KesaNativeLibrary* dependency = nullptr);

    // Opens the library when needed and looks the symbol up; a library that cannot be opened or a
    // missing symbol raises KesaException, and the next call tries again.
    QFunctionPointer resolve(const char* symbol);

    bool isOpen() const { return m_library != nullptr; }
    // The absolute path the library is (or would be) opened from.
    QString filePath() const;
    // How many times the library was opened: 0 before the first use, 1 afterwards.
    int openCount() const { return m_openCount; }

private:
    void open();

    QString m_fileName;
    std::optional<QString> m_directory;
    KesaNativeLibrary* m_dependency;
    std::unique_ptr<QLibrary> m_library;
    int m_openCount = 0;
};

// The two process-wide libraries and the folder they come from.
class KesaNativeAPI {
public:
    static KesaNativeLibrary& engine();
    static KesaNativeLibrary& integration();

    // "KesaEngine.dll" on Windows, "libKesaEngine.so" elsewhere.
    static QString engineLibraryFileName();
    static QString integrationLibraryFileName();

    // The program's folder unless set; tests point it at the folder the build puts the libraries in.
    static QString libraryDirectory();
    static void setLibraryDirectory(std::optional<QString> directory);
};

// A lazily resolved engine function: the first call resolves it, later calls reuse the entry.
template <typename Fn>
class KesaNativeFunction {
public:
    KesaNativeFunction(KesaNativeLibrary& (*library)(), const char* name) : m_library(library), m_name(name) {}

    Fn get()
    {
        if (m_entry == nullptr) {
            m_entry = reinterpret_cast<Fn>(m_library().resolve(m_name));
        }
        return m_entry;
    }

private:
    KesaNativeLibrary& (*m_library)();
    const char* m_name;
    Fn m_entry = nullptr;
};

// The process-wide entry of each of the 39 functions. kesa_entry::KesaEngine_Startup() gives the
// resolved function, resolving it on first use.
namespace kesa_entry {

#define SR_KESA_DECLARE_ENTRY(name) decltype(&::name) name();
SR_KESA_DECLARE_ENTRY(KesaPlatform_Startup)
SR_KESA_DECLARE_ENTRY(KesaPlatform_AudioDevice_Init)
SR_KESA_DECLARE_ENTRY(KesaPlatform_AudioDevice_Start)
SR_KESA_DECLARE_ENTRY(KesaPlatform_AudioDevice_GetSampleRateAndBlockSize)
SR_KESA_DECLARE_ENTRY(KesaPlatform_AudioDevice_Stop)
SR_KESA_DECLARE_ENTRY(KesaPlatform_AudioDevice_Deinit)
SR_KESA_DECLARE_ENTRY(KesaPlatform_FilesystemHandler_SetResourcesDirectory)
SR_KESA_DECLARE_ENTRY(KesaEngine_Startup)
SR_KESA_DECLARE_ENTRY(KesaEngine_SetLogLevel)
SR_KESA_DECLARE_ENTRY(KesaEngine_Shutdown)
SR_KESA_DECLARE_ENTRY(KesaEngine_GetVersionString)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStackFactory_Create)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStackFactory_Destroy)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_GetCallbackRegistryHandle)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_GetParametersHandle)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_GetChannelStripHandle)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_LoadProject)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_RemoveProjectById)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_LoadPages)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_RemovePages)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_GetLoadedPagesByProject)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_CreatePlayback)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_DestroyPlayback)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_SelectPageInstant)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_SelectPageAdaptive)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_UnSelectPageInstant)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_UnSelectPageAdaptive)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_TriggerPlayback)
SR_KESA_DECLARE_ENTRY(KesaPlaybackStack_SetVolume)
SR_KESA_DECLARE_ENTRY(KesaChannelStrip_SetVolume)
SR_KESA_DECLARE_ENTRY(KesaChannelStrip_SetLayerVolume)
SR_KESA_DECLARE_ENTRY(KesaParameters_GetParameters)
SR_KESA_DECLARE_ENTRY(KesaParameter_SetValue)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_InitHostApiDL)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_RegisterReportingCallbacks)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_ReleasePlaybackState)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_ReleaseLoadPagesResult)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_ReleaseLoadProjectResult)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_SetTraceOutputCallback)
SR_KESA_DECLARE_ENTRY(KesaHostIntegration_InvokePlatformMethod)
#undef SR_KESA_DECLARE_ENTRY

} // namespace kesa_entry

} // namespace sonorell
