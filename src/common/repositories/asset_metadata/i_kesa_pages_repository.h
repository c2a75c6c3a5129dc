#pragma once

#include "engine_binding/model/kesa_page_location.h"

#include <QList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPage;

// The engine side of an asset metadata repository: what it loaded into its playback stack.
// Every operation raises KesaEngineNotCreatedException without engine before any list changes.
class IKesaPagesRepository {
public:
    virtual ~IKesaPagesRepository() = default;

    // Loads into the stack and gives the loaded pages; a failed load leaves the lists as before.
    virtual QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations) = 0;
    // Removes everything this repository loaded; false when the engine refused a removal. The
    // entries stay.
    virtual QCoro::Task<bool> unloadPages() = 0;
    virtual QList<std::shared_ptr<KesaPage>> loadedPages() const = 0;
};

} // namespace sonorell
