#pragma once

#include "common/repositories/asset_metadata/load_project.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPage;
class KesaProject;

// What the location and sound repositories keep of the engine: whole projects in one stack,
// loaded with LoadProject, and the page locations a difference reload brought in.
class ProjectLoader {
public:
    explicit ProjectLoader(QString stackName);

    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations);
    // Brings the stack to exactly the locations (equal by page UUID): removes the projects of
    // stale pages, then loads the new ones. False without stack or when a removal was refused.
    QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations);
    QCoro::Task<bool> unloadPages();
    // A copy, project by project; a project whose pages are not known contributes none.
    QList<std::shared_ptr<KesaPage>> loadedPages() const;

    const QList<std::shared_ptr<KesaProject>>& loadedProjects() const { return m_loadedProjects; }
    const QList<KesaPageLocation>& loadedPageLocations() const { return m_loadedPageLocations; }

private:
    // True when every removal was confirmed; all are tried.
    static QCoro::Task<bool> removeAll(QList<std::shared_ptr<KesaProject>> projects);

    QString m_stackName;
    LoadProject m_strategy;
    QList<std::shared_ptr<KesaProject>> m_loadedProjects;
    QList<KesaPageLocation> m_loadedPageLocations;
};

} // namespace sonorell
