#pragma once

#include "common/blocs/demo_mode/deep_link_result.h"
#include "common/blocs/demo_mode/demo_mode_event.h"
#include "common/blocs/demo_mode/demo_mode_state.h"
#include "common/blocs/demo_mode/i_demo_link_parser.h"
#include "utils/bloc/bloc.h"

#include <QMap>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

    // A failed load leaves the holder in its first state for good; whoever waits for the stored
    // demo state learns of the failure here instead (null while none happened). The listener is
    // called once, on the event loop, for a failure after it is added, while `context` lives.
    std::exception_ptr loadFailure() const { return m_loadFailure; }
    void onLoadFailure(QObject* context, std::function<void(std::exception_ptr)> listener);

private:
    QCoro::Task<void> onLoad(const DemoLoadRequested& event, Emit& emit);
    QCoro::Task<void> load(const DemoLoadRequested& event, Emit& emit);
    QCoro::Task<void> onEnable(const DemoEnableRequested& event, Emit& emit);
    QCoro::Task<void> onDisable(const DemoDisableRequested& event, Emit& emit);

    void storeDeepLinkChoices(const QMap<QString, QString>& parameters);

    std::shared_ptr<IDownloadService> m_downloadService;
    std::shared_ptr<DbPresetDataDataprovider> m_presetDataProvider;
    PersistentStorage& m_storage;
    std::shared_ptr<IDemoLinkParser> m_linkParser;
    Preferences& m_preferences;
    std::exception_ptr m_loadFailure;
    std::vector<std::pair<QPointer<QObject>, std::function<void(std::exception_ptr)>>> m_loadFailureListeners;
};

} // namespace sonorell
