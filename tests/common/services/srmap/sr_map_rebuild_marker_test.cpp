/*
 * Checks that marking maps dirty changes the hash of one public map and nothing else. A map is
 * public when it has a backend id. Each case installs a set of maps and one location alias, runs
 * the marker on the data provider or on the repository, and reads all aliases back. The two ways
 * list the aliases in different orders, so they may pick different maps. A last test covers the
 * wrapper that accepts map aliases alone.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/services/srmap/loc_sit_map_alias.h"
#include "common/services/srmap/sr_map_rebuild_marker.h"
#include "support/log_capture.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;

struct Maps {
    // Becomes the first part of the generated test name, so it has to be unique and made of
    // letters and digits.
    const char* name;
    // Stored in this order; the data provider gives them so, the repository by production code.
    QList<std::pair<QString, std::optional<qint64>>> stored;
    // The code of the one map expected to be dirty, or empty when none is. In the case "several"
    // the stored order C, P, B gives MAP-C here, while sorting by code puts MAP-B first for the
    // repository.
    QString markedByDataProvider;
    QString markedByRepository;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Maps. It
// makes a failed case show its name instead of raw bytes.
void PrintTo(const Maps& maps, std::ostream* out)
{
    *out << maps.name;
}

class SRMapRebuildMarkerTest : public InstalledContentDbTest,
                               public ::testing::WithParamInterface<std::tuple<Maps, bool>> {
protected:
    InitialisedLogCapture log;
};

// Runs with each set of maps through both ways. An entry without a backend id is passed over even
// when it comes first, as MAP-P does in "one".
TEST_P(SRMapRebuildMarkerTest, OnlyTheFirstPublicMapIsMarkedDirty)
{
    const auto& [maps, viaRepository] = GetParam();
    for (const auto& [code, backendId] : maps.stored) {
        install(code, V::map(backendId, QStringLiteral("PC-") + code));
    }
    // A location alias is no map, whatever its order.
    install(
        QStringLiteral("A-LOCATION"), V::local(QStringLiteral("0a000000-0000-4000-8000-000000000001"), 3));

    if (viaRepository) {
        AliasRepository repository(aliases);
        waitForTask(SRMapRebuildMarker::markPublicSRMapsDirtyViaRepository(repository));
    } else {
        waitForTask(SRMapRebuildMarker::markPublicSRMapsDirty(*aliases));
    }

    const QString marked = viaRepository ? maps.markedByRepository : maps.markedByDataProvider;
    for (const auto& [code, backendId] : maps.stored) {
        const std::optional<Alias> alias = waitForTask(aliases->read(code));
        ASSERT_TRUE(alias.has_value());
        // The cast to a reference throws if the alias no longer holds a map, so a changed asset
        // type cannot go unnoticed.
        const auto& map = dynamic_cast<const LocSitMusicMapAsset&>(*alias->assetVariant());
        // The maps are expected to start with "hash", so any value but "dirty" on the marked one,
        // or a change on another, fails.
        EXPECT_EQ(map.orrinAssetVariantHash(), code == marked ? "dirty" : "hash") << code.toStdString();
        // The remaining fields must survive the marking, which is meant to replace the hash alone.
        EXPECT_EQ(map.orrinAssetVariantId(), backendId);
        EXPECT_EQ(map.productionCode(), QStringLiteral("PC-") + code);
        EXPECT_EQ(map.variantName(), "Standard");
        EXPECT_EQ(map.assetName(), "Map");
    }
    EXPECT_EQ(waitForTask(aliases->read(QStringLiteral("A-LOCATION")))->assetVariantHash(),
        "hash-0a000000-0000-4000-8000-000000000001");
    // The message is expected once for a marked map and not at all when there was nothing to mark.
    EXPECT_EQ(
        log.messagesContaining(
               QStringLiteral("Marked public srmap dirty to force a table rebuild on the next content sync"))
            .size(),
        marked.isEmpty() ? 0 : 1);
}

// Four sets of maps times two ways give eight tests, with names such as severalViaRepository.
INSTANTIATE_TEST_SUITE_P(Maps, SRMapRebuildMarkerTest,
    ::testing::Combine(
        ::testing::Values(Maps { "none", {}, {}, {} },
            Maps { "onlyPrivate", { { QStringLiteral("MAP-P"), std::nullopt } }, {}, {} },
            Maps { "one", { { QStringLiteral("MAP-P"), std::nullopt }, { QStringLiteral("MAP-A"), 11 } },
                QStringLiteral("MAP-A"), QStringLiteral("MAP-A") },
            Maps { "several",
                { { QStringLiteral("MAP-C"), 13 }, { QStringLiteral("MAP-P"), std::nullopt },
                    { QStringLiteral("MAP-B"), 12 } },
                QStringLiteral("MAP-C"), QStringLiteral("MAP-B") }),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) ? "ViaRepository" : "ViaDataProvider");
    });

TEST(LocSitMapAliasTest, OnlyAnAliasOfAMapIsAMapAlias)
{
    const Alias map(aliasModel(QStringLiteral("MAP")),
        std::make_shared<const LocSitMusicMapAsset>(V::map(11, QStringLiteral("PC-MAP"))));
    EXPECT_EQ(LocSitMapAlias::fromAlias(map).assetVariant()->productionCode(), "PC-MAP");

    const Alias location(aliasModel(QStringLiteral("LOC")),
        std::make_shared<const LocalAsset>(
            V::local(QStringLiteral("0a000000-0000-4000-8000-000000000001"), 3)));
    // Both a location asset and an alias with no asset are refused with the same error.
    EXPECT_TRUE(raisedAs<ArgumentError>([&] { LocSitMapAlias::fromAlias(location); }));
    EXPECT_TRUE(raisedAs<ArgumentError>(
        [] { LocSitMapAlias::fromAlias(Alias(aliasModel(QStringLiteral("NONE")))); }));
}

} // namespace
