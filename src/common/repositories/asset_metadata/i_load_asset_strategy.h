#pragma once

#include "engine_binding/model/kesa_page_location.h"

#include <QList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// How one repository brings its content into its playback stack: whole projects or single pages.
// Loaded is the engine object handed back (KesaProject or KesaPage).
template <typename Loaded> class ILoadAssetStrategy {
public:
    virtual ~ILoadAssetStrategy() = default;

    // Fails with KesaEngineNotCreatedException without engine and with a PlainException
    // "<stack>playbackStack == null" when the stack is not registered; engine failures pass on.
    virtual QCoro::Task<QList<std::shared_ptr<Loaded>>> load(QList<KesaPageLocation> locations) = 0;
};

} // namespace sonorell
