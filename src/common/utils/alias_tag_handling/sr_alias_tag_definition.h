#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_diagnostic_data.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_value.h"

#include <QString>

namespace sonorell {

// Validates the value text of one registered tag. Doubtful values are reported, never thrown.
class SRAliasTagDefinition {
public:
    explicit SRAliasTagDefinition(SRAliasTag tag)
        : m_tag(tag)
    {
    }
    virtual ~SRAliasTagDefinition() = default;
    SRAliasTagDefinition(const SRAliasTagDefinition&) = delete;
    SRAliasTagDefinition& operator=(const SRAliasTagDefinition&) = delete;

    SRAliasTag tag() const { return m_tag; }
    virtual SRAliasTagValue validate(
        const SRAliasTagDiagnosticData& diagnosticData, const QString& value) const = 0;

private:
    SRAliasTag m_tag;
};

// "Factory" or "User"; a value that differs only in case is reported and taken, anything else
// is none without a report.
class SRAliasTagDefinitionCategory final : public SRAliasTagDefinition {
public:
    SRAliasTagDefinitionCategory()
        : SRAliasTagDefinition(SRAliasTag::category)
    {
    }
    SRAliasTagValue validate(
        const SRAliasTagDiagnosticData& diagnosticData, const QString& value) const override;
};

// An integer; empty is 0, and a text that is no integer is reported and taken as 0.
class SRAliasTagDefinitionSRMapPriority final : public SRAliasTagDefinition {
public:
    SRAliasTagDefinitionSRMapPriority()
        : SRAliasTagDefinition(SRAliasTag::srmapPriority)
    {
    }
    SRAliasTagValue validate(
        const SRAliasTagDiagnosticData& diagnosticData, const QString& value) const override;
};

// Takes every value text as it is.
class SRAliasTagDefinitionAnyValue : public SRAliasTagDefinition {
public:
    using SRAliasTagDefinition::SRAliasTagDefinition;
    SRAliasTagValue validate(
        const SRAliasTagDiagnosticData& diagnosticData, const QString& value) const override;
};

class SRAliasTagDefinitionUniverse final : public SRAliasTagDefinitionAnyValue {
public:
    SRAliasTagDefinitionUniverse()
        : SRAliasTagDefinitionAnyValue(SRAliasTag::universe)
    {
    }
};

class SRAliasTagDefinitionAliasProductionCode final : public SRAliasTagDefinitionAnyValue {
public:
    SRAliasTagDefinitionAliasProductionCode()
        : SRAliasTagDefinitionAnyValue(SRAliasTag::aliasProductionCode)
    {
    }
};

class SRAliasTagDefinitionState final : public SRAliasTagDefinitionAnyValue {
public:
    SRAliasTagDefinitionState()
        : SRAliasTagDefinitionAnyValue(SRAliasTag::state)
    {
    }
};

// Read as an integer elsewhere, with a default and without reports.
class SRAliasTagDefinitionDisplayPriority final : public SRAliasTagDefinitionAnyValue {
public:
    SRAliasTagDefinitionDisplayPriority()
        : SRAliasTagDefinitionAnyValue(SRAliasTag::displayPriority)
    {
    }
};

} // namespace sonorell
