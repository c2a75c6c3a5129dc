#pragma once

#include "common/json/json_fields.h"
#include "common/models/installed_asset/installed_asset.h"
#include "common/models/local_asset/local_situation.h"

#include <QString>

#include <optional>
#include <vector>

namespace sonorell {

// The playable content behind a location button: one engine page per situation. Immutable.
class LocalAsset : public InstalledAsset<LocalAsset> {
public:
    // The situations every location document must have (exact names, case-sensitive).
    static const QStringList& requiredSituations();

    LocalAsset(AssetVariantFields variant, QString defaultDisplayName, std::optional<QString> description,
        std::vector<LocalSituation> situations);

    // A whole location document: "meta" and the body "local". A document that lacks one of the
    // required situations fails with PlainException "Missing for one or more situation on <id>.srasset.".
    static LocalAsset fromJson(const Json& document);

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::local; }

    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    const std::optional<QString>& description() const { return m_description; }
    // In document order, further and repeated names included; the runtime location takes the first
    // of a name.
    const std::vector<LocalSituation>& situations() const { return m_situations; }

    bool operator==(const LocalAsset&) const = default;

private:
    QString m_defaultDisplayName;
    std::optional<QString> m_description;
    std::vector<LocalSituation> m_situations;
};

} // namespace sonorell
