/*
 * Checks the conversion of a general Alias into the typed aliases for locations, sounds, globals
 * and music. The helpers nest: variant makes the shared fields, a kind's helper builds the asset
 * around them, and aliasOf wraps it in an alias with a fixed production code. The tests pass the
 * result to fromAlias and look at the content path it yields, the path parts it refuses and the
 * error for a variant of the wrong kind.
 */
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/alias/global_alias.h"
#include "common/models/alias/local_alias.h"
#include "common/models/alias/music_alias.h"
#include "common/models/alias/sound_alias.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace sonorell;

namespace {

// Only the id, the back-end id and the asset name vary, because the expected locations are made of
// these. The production code is fixed and there is no hash.
AssetVariantFields variant(
    const QString& id, std::optional<qint64> backendId, std::optional<QString> assetName)
{
    return { .id = UuidValue(id),
        .orrinAssetVariantId = backendId,
        .orrinAssetVariantHash = std::nullopt,
        .orrinAssetVariantProductionCode = QStringLiteral("AV-1"),
        .assetName = std::move(assetName) };
}

// A null variant is allowed here and is used to test aliases that have none. The tag supplies the
// code "ITEM-1", which the conversion errors must quote.
Alias aliasOf(std::shared_ptr<const AssetVariant> assetVariant)
{
    return Alias(AliasModel({ .name = QStringLiteral("Item"), .tags = { "aliasProductionCode=ITEM-1" } }),
        std::move(assetVariant));
}

Alias localAlias(const QString& id, std::optional<qint64> backendId, std::optional<QString> assetName)
{
    return aliasOf(std::make_shared<const LocalAsset>(variant(id, backendId, std::move(assetName)),
        QStringLiteral("Forest"), std::nullopt, std::vector<LocalSituation> {}));
}

Alias soundAlias(const QString& id, std::optional<qint64> backendId, std::optional<QString> assetName)
{
    return aliasOf(std::make_shared<const SoundAsset>(variant(id, backendId, std::move(assetName)),
        QStringLiteral("Rain"), std::nullopt, std::vector<SoundDensityLevel> {}));
}

// The text "Wind" stays set even when assetName is none, which lets a test show that the location
// needs the asset name and does not fall back on this text.
Alias globalAlias(const QString& id, std::optional<qint64> backendId, std::optional<QString> assetName)
{
    return aliasOf(std::make_shared<const GlobalAsset>(variant(id, backendId, std::move(assetName)),
        UuidValue(QStringLiteral("page")), QStringLiteral("Wind"), std::vector<Layer> {}));
}

Alias musicAlias()
{
    return aliasOf(
        std::make_shared<const MusicAsset>(variant(QStringLiteral("m-1"), 3, QStringLiteral("Theme")),
            UuidValue(QStringLiteral("page")), std::nullopt, std::vector<Layer> {}));
}

} // namespace

TEST(TypedAliasTest, LocationsLieInTheVariantsFolderPrivateOnesBelowPrivate)
{
    EXPECT_EQ(LocalAlias::fromAlias(localAlias("0a1b-2c", 11, QStringLiteral("Forest"))).assetLocation(),
        QStringLiteral("0a1b-2c/Forest"));
    // A variant without a back-end id is private and gets the extra leading folder, while the one
    // with id 11 above lies directly under its own id.
    EXPECT_EQ(LocalAlias::fromAlias(localAlias("0a1b-2c-p", std::nullopt, QStringLiteral("Forest")))
                  .assetLocation(),
        QStringLiteral("private/0a1b-2c-p/Forest"));
    EXPECT_EQ(
        SoundAlias::fromAlias(soundAlias("5d-6e-p", std::nullopt, QStringLiteral("Rain"))).assetLocation(),
        QStringLiteral("private/5d-6e-p/Rain"));
    EXPECT_EQ(GlobalAlias::fromAlias(globalAlias("7f", 12, QStringLiteral("Wind"))).assetLocation(),
        QStringLiteral("7f/Wind"));

    // The typed alias must keep both halves of the original: the variant, now reachable with its
    // concrete type's accessors such as pageUuid, and the alias model with its production code.
    const SoundAlias sound = SoundAlias::fromAlias(soundAlias("5d", 4, QStringLiteral("Rain")));
    EXPECT_EQ(sound.assetVariant()->defaultDisplayName(), QStringLiteral("Rain"));
    EXPECT_EQ(sound.aliasModel().aliasProductionCode(), QStringLiteral("ITEM-1"));
    EXPECT_EQ(
        MusicAlias::fromAlias(musicAlias()).assetVariant()->pageUuid(), UuidValue(QStringLiteral("page")));
}

TEST(TypedAliasTest, IdsAndAssetNamesThatWouldLeaveTheContentFolderAreRefused)
{
    // Each text would break the two-part path in its own way: an empty one drops a part, ".."
    // steps up a folder, and either kind of slash adds a level.
    for (const char* unsafe : { "", "..", "a/b", "a\\b" }) {
        SCOPED_TRACE(unsafe);
        const QString text = QString::fromUtf8(unsafe);
        EXPECT_THROW(LocalAlias::fromAlias(localAlias(text, 1, QStringLiteral("Forest"))).assetLocation(),
            UnsafePathException);
        // The same text now stands in the asset name beside a harmless id, so both path parts are
        // checked separately, here for a private variant.
        EXPECT_THROW(
            SoundAlias::fromAlias(soundAlias(QStringLiteral("5d"), std::nullopt, text)).assetLocation(),
            UnsafePathException);
    }
    EXPECT_THROW(GlobalAlias::fromAlias(globalAlias(QStringLiteral("7f"), 1, std::nullopt)).assetLocation(),
        UnsafePathException);
}

TEST(TypedAliasTest, AnotherKindOrNoVariantIsATypeError)
{
    // The conversions are kept as functions so that each one runs inside the try block below and
    // not while the table is built. Two rows have a variant of another kind and two have none.
    const std::vector<std::pair<const char*, std::function<void()>>> conversions {
        { "music as location", [] { LocalAlias::fromAlias(musicAlias()); } },
        { "location as sound", [] { SoundAlias::fromAlias(localAlias("l", 1, QStringLiteral("L"))); } },
        { "no variant as global", [] { GlobalAlias::fromAlias(aliasOf(nullptr)); } },
        { "no variant as music", [] { MusicAlias::fromAlias(aliasOf(nullptr)); } },
    };
    for (const auto& [name, convert] : conversions) {
        SCOPED_TRACE(name);
        // A plain EXPECT_THROW would not give access to the message. ADD_FAILURE records a failure
        // without throwing, so a conversion that succeeds does not end up in the catch block.
        try {
            convert();
            ADD_FAILURE() << "converted";
        } catch (const ArgumentError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("\"ITEM-1\"")))
                << error.message().toStdString();
        }
    }
}
