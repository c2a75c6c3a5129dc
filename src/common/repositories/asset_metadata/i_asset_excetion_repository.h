#pragma once

#include "common/exception_handling/exceptions/content_exceptions.h"

#include <vector>

namespace sonorell {

// The asset errors a repository met while building its entries; they stay until resetErrors.
class IAssetExcetionRepository {
public:
    virtual ~IAssetExcetionRepository() = default;

    virtual const std::vector<AssetInvalidException>& assetErrors() const = 0;
    virtual void resetErrors() = 0;
};

} // namespace sonorell
