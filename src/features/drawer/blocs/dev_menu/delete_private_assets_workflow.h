#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class IAliasRepository;
class IAliasService;

// The developer menu's "Delete all private Assets" once confirmed: the private aliases and their
// files go, and the alias repository's cached lists are read again without them.
class DeletePrivateAssetsWorkflow {
public:
    static constexpr const char* kDeletedLine = "Dev menu: deleted all private assets";

    DeletePrivateAssetsWorkflow(
        std::shared_ptr<IAliasService> aliases, std::shared_ptr<IAliasRepository> repository);

    // From the scope's IAliasService and IAliasRepository; a missing one raises.
    static std::shared_ptr<DeletePrivateAssetsWorkflow> fromContext(const AppScope& scope);

    // Ends with kDeletedLine in the log.
    QCoro::Task<void> deleteAllPrivateAssets();

private:
    std::shared_ptr<IAliasService> m_aliases;
    std::shared_ptr<IAliasRepository> m_repository;
};

} // namespace sonorell
