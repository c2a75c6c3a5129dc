/*
 * Renders an InstallData as one readable text; the candidate is left out, so a missing one does no
 * harm.
 */
#include "common/services/content_install_service/install_data.h"

#include "common/utils/text_forms.h"

namespace sonorell {

QString InstallData::toString() const
{
    return QStringLiteral("InstallData:\n Filename: ") + filename + QStringLiteral(" \n subFiles:")
        + formatList(subFiles) + QStringLiteral(" \n Content:") + formatJson(content);
}

} // namespace sonorell
