#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"
#include "common/models/asset_variant/asset_variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace sonorell {

// What a health problem was found on; the doctor's remedies tell the kinds apart.
class SRDiagnosticData {
public:
    virtual ~SRDiagnosticData() = default;
    virtual QString toString() const = 0;
};

class SRDiagnosticDataAliasList : public SRDiagnosticData {
public:
    explicit SRDiagnosticDataAliasList(std::vector<Alias> aliases)
        : m_aliases(std::move(aliases))
    {
    }

    const std::vector<Alias>& aliases() const { return m_aliases; }
    // "SRDiagnosticData: Alias list: Count:2, Values:(A, B)" with the alias production codes.
    QString toString() const override;

private:
    std::vector<Alias> m_aliases;
};

class SRDiagnosticDataAliasModelList : public SRDiagnosticData {
public:
    explicit SRDiagnosticDataAliasModelList(std::vector<AliasModel> aliasModels)
        : m_aliasModels(std::move(aliasModels))
    {
    }

    const std::vector<AliasModel>& aliasModels() const { return m_aliasModels; }
    // As the alias list prints its aliases.
    QString toString() const override;

private:
    std::vector<AliasModel> m_aliasModels;
};

class SRDiagnosticDataAssetVariantList : public SRDiagnosticData {
public:
    explicit SRDiagnosticDataAssetVariantList(std::vector<std::shared_ptr<const AssetVariant>> assetVariants)
        : m_assetVariants(std::move(assetVariants))
    {
    }

    const std::vector<std::shared_ptr<const AssetVariant>>& assetVariants() const { return m_assetVariants; }
    // "SRDiagnosticData: AV list: Count:1, Values:({ AVId:7, ... })" with the variants' texts.
    QString toString() const override;

private:
    std::vector<std::shared_ptr<const AssetVariant>> m_assetVariants;
};

class SRDiagnosticDataAssetVariant : public SRDiagnosticData {
public:
    explicit SRDiagnosticDataAssetVariant(std::shared_ptr<const AssetVariant> assetVariant)
        : m_assetVariant(std::move(assetVariant))
    {
    }

    const std::shared_ptr<const AssetVariant>& assetVariant() const { return m_assetVariant; }
    // "SRDiagnosticData (AV): " and the variant's text.
    QString toString() const override;

private:
    std::shared_ptr<const AssetVariant> m_assetVariant;
};

} // namespace sonorell
