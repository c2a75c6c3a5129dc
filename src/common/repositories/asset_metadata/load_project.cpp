#include "common/repositories/asset_metadata/load_project.h"

#include "common/repositories/asset_metadata/load_pages.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_project.h"
#include "utils/logger/logger.h"

#include <QStringList>

namespace sonorell {

LoadProject::LoadProject(QString stackName)
    : m_stackName(std::move(stackName))
{
}

QCoro::Task<QList<std::shared_ptr<KesaProject>>> LoadProject::load(QList<KesaPageLocation> locations)
{
    const std::shared_ptr<KesaPlaybackStack> stack = LoadPages::requireStack(m_stackName);
    QStringList paths;
    for (const KesaPageLocation& location : locations) {
        if (!paths.contains(location.path)) {
            paths.append(location.path);
        }
    }
    QList<std::shared_ptr<KesaProject>> projects;
    // One after another: the engine reports each project by its path, and a second load of a file
    // that is still loading would only race the first.
    for (const QString& path : paths) {
        Logger().at(this).level(Level::debug).log(QStringLiteral("load: ") + path);
        std::shared_ptr<KesaProject> project = co_await stack->loadProject(path);
        projects.append(std::move(project));
    }
    co_return projects;
}

} // namespace sonorell
