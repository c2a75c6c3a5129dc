#pragma once

#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class OrrinAssetQuery;

// The back end's content catalogue, rebuilt by each update and looked up through its query.
class IOrrinAssetMetadataService {
public:
    static constexpr const char* kTypeName = "IOrrinAssetMetadataService";

    virtual ~IOrrinAssetMetadataService() = default;

    // Fetches the catalogue and rebuilds the query, the analysis and the statistics; on a
    // failure those of the previous update stay in place.
    virtual QCoro::Task<void> updateData() = 0;
    // The query of the last successful update; SRSevereErrorException before the first.
    virtual std::shared_ptr<const OrrinAssetQuery> query() const = 0;
    // True once an update has succeeded, so that query() answers.
    virtual bool hasQuery() const = 0;
    virtual QStringList getStatistics() const = 0;
};

} // namespace sonorell
