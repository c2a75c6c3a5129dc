#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_diagnostic_data.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"
#include "common/utils/alias_tag_handling/sr_tag_parser_input.h"

#include <QHash>
#include <QString>

namespace sonorell {

// Turns raw "key=value" texts into tag items. Tag problems are reported to the exception
// handler and parsing goes on; it never throws for a tag.
class SRAliasTagHandler {
public:
    static constexpr const char* kTypeName = "SRAliasTagHandler";

    static const SRAliasTagHandler& instance();

    SRAliasTagItemList parseTags(const SRTagParserInput& input) const;

    // "SRAliasTagHandler: " + message + " " + the diagnostic data's text, as an error.
    static void reportError(const SRAliasTagDiagnosticData& diagnosticData, const QString& message);

private:
    SRAliasTagHandler();

    QHash<QString, SRAliasTag> m_exactMap;
    QHash<QString, SRAliasTag> m_lowerCaseMap;
};

} // namespace sonorell
