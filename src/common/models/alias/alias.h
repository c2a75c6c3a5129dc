#pragma once

#include "common/models/alias/alias_model.h"
#include "common/models/asset_variant/asset_variant.h"

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class Universe;

// An alias with the installed variant it points at; the variant is absent while it is not
// installed. Variants are immutable, so aliases share them.
class Alias {
public:
    explicit Alias(AliasModel aliasModel, std::shared_ptr<const AssetVariant> assetVariant = nullptr);
    virtual ~Alias() = default;
    Alias(const Alias&) = default;
    Alias& operator=(const Alias&) = default;

    const AliasModel& aliasModel() const { return m_aliasModel; }
    const std::shared_ptr<const AssetVariant>& assetVariant() const { return m_assetVariant; }

    // The universe the alias's tags name; a missing universe tag is not reported.
    Universe universe() const;
    // The same model, derived anew, with the given variant.
    Alias copyWith(std::shared_ptr<const AssetVariant> assetVariant) const;
    // The variant's back-end hash; none without variant.
    std::optional<QString> assetVariantHash() const;
    // "Alias:" + the model's text + ",\n     AV:" + the variant's text ("null" without one).
    QString toString() const;

private:
    AliasModel m_aliasModel;
    std::shared_ptr<const AssetVariant> m_assetVariant;
};

} // namespace sonorell
