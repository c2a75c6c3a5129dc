#include "features/drawer/blocs/dev_menu/delete_private_assets_workflow.h"

#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"

namespace sonorell {

DeletePrivateAssetsWorkflow::DeletePrivateAssetsWorkflow(
    std::shared_ptr<IAliasService> aliases, std::shared_ptr<IAliasRepository> repository)
    : m_aliases(std::move(aliases))
    , m_repository(std::move(repository))
{
}

std::shared_ptr<DeletePrivateAssetsWorkflow> DeletePrivateAssetsWorkflow::fromContext(const AppScope& scope)
{
    return std::make_shared<DeletePrivateAssetsWorkflow>(
        scope.get<IAliasService>(), scope.get<IAliasRepository>());
}

QCoro::Task<void> DeletePrivateAssetsWorkflow::deleteAllPrivateAssets()
{
    // Held here: the caller may let this object go while the deletion runs.
    const std::shared_ptr<IAliasService> aliases = m_aliases;
    const std::shared_ptr<IAliasRepository> repository = m_repository;
    co_await aliases->deleteAllPrivateAliases();
    // The repository's cached lists, read again without what was deleted.
    co_await repository->getAllSoundAliases();
    co_await repository->getAllLocalAliases();
    Logger().info(LogModule::aliasService, QString::fromLatin1(kDeletedLine));
}

} // namespace sonorell
