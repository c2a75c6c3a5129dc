#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace sonorell {

// The integration library's functions: the host API, report ports, record release and trace text.
class KesaNativeHostIntegration {
public:
    // The library's answer is not used by the program, but handed back.
    bool initHostApiDL(void* hostApiData) const;
    void registerReportingCallbacks(quint64 callbackRegistry, qint64 loadProjectPort, qint64 loadPagesPort,
                                    qint64 playbackStatePort) const;
    void releasePlaybackState(quint64 record) const;
    void releaseLoadPagesResult(quint64 firstItem) const;
    void releaseLoadProjectResult(quint64 record) const;
    void setTraceOutputCallback(qint64 tracePort) const;
    // The plugin's platform channel; 0 is a successful answer.
    std::int32_t invokePlatformMethod(const QString& method) const;
};

} // namespace sonorell
