#pragma once

#include "common/utils/enum_support.h"

namespace sonorell {

// The places that announce a connector for automated tests.
SR_ENUM(TestConnectorId, AliasRepositoryTestConnector, SoundAssetMetadataRepository,
    LocationAssetMetadataRepository)

} // namespace sonorell
