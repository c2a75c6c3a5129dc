#pragma once

#include "common/repositories/asset_metadata/i_load_asset_strategy.h"

#include <QString>

namespace sonorell {

class KesaPage;
class KesaPlaybackStack;

// Loads single pages into the stack of the given name.
class LoadPages : public ILoadAssetStrategy<KesaPage> {
public:
    static constexpr const char* kTypeName = "LoadPages";

    explicit LoadPages(QString stackName);

    // Every requested page once the engine loaded them all (an empty list at once).
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> load(QList<KesaPageLocation> locations) override;

    const QString& stackName() const { return m_stackName; }

    // The running engine's stack of that name; the failures of ILoadAssetStrategy::load.
    static std::shared_ptr<KesaPlaybackStack> requireStack(const QString& stackName);

private:
    QString m_stackName;
};

} // namespace sonorell
