/*
 * Builds the small content objects that the entity tests share, so that ids, production codes and
 * paths follow one pattern. typedAlias joins an alias from aliasModel with an asset made by the
 * test, often around a variant from here.
 */
#pragma once

#include "support/content_engine_fixture.h"
#include "support/flat_layer.h"
#include "support/virtual_timers.h"

#include "common/models/alias/global_alias.h"
#include "common/models/alias/local_alias.h"
#include "common/models/alias/music_alias.h"
#include "common/models/alias/sound_alias.h"

#include <memory>
#include <optional>

namespace sonorell::testing {

// Content as the installer leaves it: a variant with back-end id 5 lives in "<id>/", a private
// one (no back-end id) in "private/<id>/".
inline AssetVariantFields variant(const QString& id, const QString& assetName, bool isPrivate = false)
{
    return { UuidValue(id), isPrivate ? std::nullopt : std::optional<qint64>(5), QStringLiteral("hash"),
        QStringLiteral("PC-") + id, assetName };
}

inline AliasModel aliasModel(const QString& code, const QString& name)
{
    // The tags carry their data as "key=value" texts; a test reads the universe "Sea" back from
    // them.
    return AliasModel({ .name = name,
        .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") },
        .assetVariantProductionCode = QStringLiteral("PC-") + code });
}

template <typename TypedAlias, typename Asset>
TypedAlias typedAlias(const QString& code, const QString& name, Asset asset)
{
    // The asset is moved into a shared constant object, so pass a copy if the test still needs its
    // own.
    return TypedAlias::fromAlias(
        Alias(aliasModel(code, name), std::make_shared<const Asset>(std::move(asset))));
}

inline QString text(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace sonorell::testing
