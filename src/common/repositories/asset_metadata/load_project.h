#pragma once

#include "common/repositories/asset_metadata/i_load_asset_strategy.h"

#include <QString>

namespace sonorell {

class KesaProject;

// Loads whole projects into the stack of the given name: one per model file, so that the pages
// of one file share their project.
class LoadProject : public ILoadAssetStrategy<KesaProject> {
public:
    static constexpr const char* kTypeName = "LoadProject";

    explicit LoadProject(QString stackName);

    // The projects of the locations' distinct paths in first-seen order, loaded one after another.
    QCoro::Task<QList<std::shared_ptr<KesaProject>>> load(QList<KesaPageLocation> locations) override;

    const QString& stackName() const { return m_stackName; }

private:
    QString m_stackName;
};

} // namespace sonorell
