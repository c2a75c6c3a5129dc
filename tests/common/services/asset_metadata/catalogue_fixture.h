/*
 * Builds the back end's alias catalogue as JSON and serves it to the metadata service under test.
 * A test describes aliases, Catalogue::add turns them into alias, variant and asset records that
 * refer to one another by id, and CatalogueTest::serve publishes the three lists on the loopback
 * back end. That has to happen before the test calls updateData on the service. For inconsistent
 * data, tests change the three arrays directly.
 */
#pragma once

#include "../backend_client/backend_client_fixture.h"

#include "common/models/alias/alias_asset_type_lookup.h"
#include "common/services/asset_metadata/orrin_asset_metadata_service.h"

#include <QStringList>

#include <optional>

namespace sonorell::tests {

// One back-end alias of the catalogue; unless told otherwise it has a variant and an asset of
// its own (variant id = alias id + 100, asset id = variant id + 1000).
struct CatalogueAlias {
    // Keep the order of the fields: tests fill them by position or by designated initialiser, and
    // both depend on it.
    qint64 id;
    QStringList tags;
    const char* kind = "Location";
    std::optional<qint64> variantId {};
    std::optional<QString> name {};
    std::optional<QString> comment {};
    std::optional<QString> hash {};
    qint64 size = 1024;
    // False sends null in place of the id in the alias record only; add still writes the number
    // into the variant's aliasIds.
    bool withId = true;
    bool withVariantId = true;

    qint64 variant() const { return variantId.value_or(id + 100); }
    QString aliasName() const { return name.value_or(QStringLiteral("Alias %1").arg(id)); }
    QString variantHash() const { return hash.value_or(QStringLiteral("h%1").arg(variant())); }

    Json json() const
    {
        Json tagList = Json::array();
        for (const QString& tag : tags) {
            tagList.push_back(tag.toStdString());
        }
        Json alias = Json::object();
        alias["id"] = withId ? Json(id) : Json();
        alias["name"] = aliasName().toStdString();
        alias["comment"] = comment ? Json(comment->toStdString()) : Json();
        alias["tags"] = tagList;
        alias["assetVariantId"] = withVariantId ? Json(variant()) : Json();
        alias["assetVariantProductionCode"] = QStringLiteral("AV%1").arg(variant()).toStdString();
        alias["packageIds"] = Json();
        return alias;
    }
};

// The back end's catalogue as its three list routes serve it.
struct Catalogue {
    Json aliases = Json::array();
    Json variants = Json::array();
    Json assets = Json::array();

    Catalogue& add(const CatalogueAlias& alias)
    {
        aliases.push_back(alias.json());
        // An alias whose variant is listed already only joins that variant's aliasIds. Its own
        // kind, hash and size are then ignored, as the variant and asset were written from the
        // first alias.
        for (Json& variant : variants) {
            if (variant["id"] == alias.variant()) {
                variant["aliasIds"].push_back(alias.id);
                return *this;
            }
        }
        // Alias 11 with no variant set gives variant 111 and asset 1111.
        const qint64 assetId = alias.variant() + 1000;
        variants.push_back(Json { { "id", alias.variant() }, { "assetId", assetId },
            { "name", QStringLiteral("Variant %1").arg(alias.variant()).toStdString() },
            { "productionCode", QStringLiteral("AV%1").arg(alias.variant()).toStdString() },
            { "fileHash", alias.variantHash().toStdString() },
            { "variantVersions", Json::array({ Json { { "fileSize", alias.size } } }) },
            { "aliasIds", Json::array({ alias.id }) } });
        assets.push_back(
            Json { { "id", assetId }, { "name", QStringLiteral("Asset %1").arg(assetId).toStdString() },
                { "assetType", alias.kind }, { "assetVariantIds", Json::array({ alias.variant() }) } });
        return *this;
    }
};

inline QByteArray body(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// The back-end client signed in as a user, with the catalogue service over it.
class CatalogueTest : public BackendClientTest {
public:
    CatalogueTest()
    {
        const LoopbackBackend::Tokens tokens = backend.signIn(QStringLiteral("gm"));
        store(gm(tokens.access, tokens.refresh));
    }
    // The lookup is static, so kinds learnt in one test would otherwise still answer in the next.
    ~CatalogueTest() override { AliasAssetTypeLookup::clear(); }

    void serve(const Catalogue& catalogue)
    {
        // The routes differ in shape: aliases and assets come wrapped in a data object, variants
        // as a bare array.
        backend.setRouteJson(QStringLiteral("/api/v1/aliases"), body(Json { { "data", catalogue.aliases } }));
        backend.setRouteJson(QStringLiteral("/api/v1/assetVariants"), body(catalogue.variants));
        backend.setRouteJson(QStringLiteral("/api/v1/assets"), body(Json { { "data", catalogue.assets } }));
    }

    std::shared_ptr<OrrinAssetMetadataService> metadata
        = std::make_shared<OrrinAssetMetadataService>(api, settings.handler);
};

} // namespace sonorell::tests
