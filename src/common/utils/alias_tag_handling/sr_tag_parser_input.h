#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag_diagnostic_data.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sonorell {

// One parse: the raw tag texts (none gives an empty result) and what reports should name.
class SRTagParserInput {
public:
    SRTagParserInput(std::optional<QStringList> tags, SRAliasTagDiagnosticData diagnosticData)
        : m_tags(std::move(tags))
        , m_diagnosticData(std::move(diagnosticData))
    {
    }

    const std::optional<QStringList>& tags() const { return m_tags; }
    // The single-text form of the tags; no caller of this program fills it.
    const QString& tagString() const { return m_tagString; }
    const SRAliasTagDiagnosticData& diagnosticData() const { return m_diagnosticData; }

private:
    std::optional<QStringList> m_tags;
    QString m_tagString;
    SRAliasTagDiagnosticData m_diagnosticData;
};

} // namespace sonorell
