#pragma once

#include "common/services/kesa_integration/i_kesa_integration_service.h"

#include <QString>

#include <array>
#include <memory>

namespace sonorell {

class IAssetFileManager;
class KesaPlatform;

// Loads the integration library, starts the platform, routes the binding's log into the
// program's log, opens the audio device, points the engine at the content folder and creates
// the engine with its four playback stacks; unload takes them down again.
class KesaIntegrationService : public IKesaIntegrationService {
public:
    static constexpr const char* kTypeName = "KesaIntegrationService";

    // The audio format asked of the device; the engine runs at what the device delivers.
    static constexpr std::int32_t kRequestedChannels = 2;
    static constexpr std::int32_t kRequestedSampleRate = 48000;
    static constexpr std::int32_t kRequestedBlockSize = 1024;

    struct StackDefinition {
        const char* symbol;
        bool stackFlag;
    };
    // In creation and destruction order; the symbols are what every later lookup uses.
    static constexpr std::array<StackDefinition, 4> kStacks{{
        {"locals", false},
        {"Globals", false},
        {"Music", true},
        {"Sounds", false},
    }};

    explicit KesaIntegrationService(std::shared_ptr<IAssetFileManager> assetFileManager);

    QCoro::Task<void> load() override;
    void unload() override;

    bool loaded() const override { return m_loaded; }
    std::int32_t channels() const override { return m_channels; }
    std::int32_t sampleRate() const override { return m_sampleRate; }
    std::int32_t blockSize() const override { return m_blockSize; }

private:
    void startPlatform();
    void startAudioDevice();
    void createEngine();

    bool m_loaded = false;
    // Held only while load runs.
    KesaPlatform* m_platform = nullptr;
    std::int32_t m_channels = 0;
    std::int32_t m_sampleRate = 0;
    std::int32_t m_blockSize = 0;
    std::shared_ptr<IAssetFileManager> m_assetFileManager;
};

} // namespace sonorell
