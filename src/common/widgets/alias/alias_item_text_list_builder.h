#pragma once

#include "common/models/asset_variant/asset_variant_type.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

class AliasModel;
class IOrrinAssetMetadataService;

// One display line of an alias: its text, colour and pixel size.
struct AliasTextLine {
    QString text;
    QColor color;
    int pixelSize;

    bool operator==(const AliasTextLine&) const = default;
};

// The lines an update page shows for an alias: its name, its kind and, for developers, its
// back-end identity. Size and kind come from the back-end catalogue when one has been fetched.
class AliasItemTextListBuilder {
public:
    static constexpr int kNameSize = 16;
    // The theme's small body text.
    static constexpr int kSmallBodySize = 12;

    // The catalogue of the service locator, when it has one.
    AliasItemTextListBuilder();
    explicit AliasItemTextListBuilder(std::shared_ptr<IOrrinAssetMetadataService> metadata);

    QList<AliasTextLine> getTextList(const AliasModel& alias) const;

    // The package size of the alias's back-end variant; 0 without catalogue data.
    qint64 sizeOf(const AliasModel& alias) const;
    // The alias's own kind, else the catalogue's, else unknown.
    AssetVariantType kindOf(const AliasModel& alias) const;

    // "1024 Bytes", "1.0 KB", "1.25 KB", "2.0 MB".
    static QString sizeText(qint64 bytes);
    static QColor kindColor(AssetVariantType kind);
    // The kind's display name; none for unknown.
    static QString kindText(AssetVariantType kind);

private:
    std::shared_ptr<IOrrinAssetMetadataService> m_metadata;
};

} // namespace sonorell
