/*
 * Builds the HTTP file store from the protected settings and installs it as the shared Storage
 * instance.
 */
#include "common/services/firebase_core/my_firebase_core.h"

#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/services/storage/storage.h"
#include "common/utils/util.h"

namespace sonorell {

QCoro::Task<void> MyFirebaseCore::initApp(std::shared_ptr<ISRSIH> settings)
{
    CloudFileStoreSettings storeSettings;
    // Without a settings source the store gets default-constructed settings.
    if (settings) {
        const QString endpoint = co_await settings->get(SRSIKey::CloudStoreEndpoint);
        storeSettings.endpoint = QUrl(endpoint);
        storeSettings.apiKey = co_await settings->get(SRSIKey::CloudStoreApiKey);
    }
    // Installed last, so a failed settings read leaves the previous instance in place.
    Storage::setInstance(std::make_unique<Storage>(std::make_shared<HttpCloudFileStore>(storeSettings),
                                                   [] { return Util::hasInternetConnection(); }));
}

} // namespace sonorell
