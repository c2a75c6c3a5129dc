#include "common/utils/asset_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initAssetResourcesOnce()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        Q_INIT_RESOURCE(dialog_assets);
        Q_INIT_RESOURCE(tutorial_assets);
        return true;
    }();
    Q_UNUSED(done);
}

namespace sonorell {

void initAssetResources()
{
    initAssetResourcesOnce();
}

} // namespace sonorell
