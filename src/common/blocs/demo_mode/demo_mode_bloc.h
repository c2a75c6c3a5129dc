#pragma once

#include "common/blocs/demo_mode/deep_link_result.h"
#include "common/blocs/demo_mode/demo_mode_event.h"
#include "common/blocs/demo_mode/demo_mode_state.h"
#include "common/blocs/demo_mode/i_demo_link_parser.h"
#include "utils/bloc/bloc.h"

#include <QMap>

#include <memory>

namespace sonorell {

class DbPresetDataDataprovider;
class IDownloadService;
class PersistentStorage;
class Preferences;

// Demo mode: a demo link takes over the program for a while. Remembers the user logged in before
// (in the secure store, so that it survives a restart), records the link's preset, skin and scene
// choices as preferences and asks the content sync for the demo's plan.
class DemoModeBloc : public Bloc<DemoModeEvents, DemoModeStates> {
public:
    static constexpr const char* kTypeName = "DemoModeBloc";

    // Takes the process-wide preferences, so it throws before they are loaded. The secure store
    // must outlive the holder.
    DemoModeBloc(std::shared_ptr<IDownloadService> downloadService,
        std::shared_ptr<DbPresetDataDataprovider> presetDataProvider, PersistentStorage& storage,
        std::shared_ptr<IDemoLinkParser> linkParser, QObject* parent = nullptr);

    // Which stored preset and scene the link chose; only reads.
    QCoro::Task<DeepLinkResult> handleDeepLinkRecovery();
    // Forgets the preset and scene choices; the skin choices are the skin holder's to remove.
    QCoro::Task<void> cleanupDeepLinkPreferences();

private:
    QCoro::Task<void> onLoad(const DemoLoadRequested& event, Emit& emit);
    QCoro::Task<void> onEnable(const DemoEnableRequested& event, Emit& emit);
    QCoro::Task<void> onDisable(const DemoDisableRequested& event, Emit& emit);

    void storeDeepLinkChoices(const QMap<QString, QString>& parameters);

    std::shared_ptr<IDownloadService> m_downloadService;
    std::shared_ptr<DbPresetDataDataprovider> m_presetDataProvider;
    PersistentStorage& m_storage;
    std::shared_ptr<IDemoLinkParser> m_linkParser;
    Preferences& m_preferences;
};

} // namespace sonorell
