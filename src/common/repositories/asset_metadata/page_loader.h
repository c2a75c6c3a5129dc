#pragma once

#include "common/repositories/asset_metadata/load_pages.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPage;

// What the global and music repositories keep of the engine: single pages in one stack, loaded
// with LoadPages.
class PageLoader {
public:
    explicit PageLoader(QString stackName);

    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations);
    // Brings the stack to exactly the locations by page: removes the stale pages, then loads the
    // new ones. False without stack, when the engine refused the removal or loaded fewer pages.
    QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations);
    QCoro::Task<bool> unloadPages();
    const QList<std::shared_ptr<KesaPage>>& loadedPages() const { return m_loadedPages; }

private:
    QString m_stackName;
    LoadPages m_strategy;
    QList<std::shared_ptr<KesaPage>> m_loadedPages;
};

} // namespace sonorell
