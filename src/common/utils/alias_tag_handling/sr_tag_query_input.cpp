#include "common/utils/alias_tag_handling/sr_tag_query_input.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "utils/contracts.h"

namespace sonorell {

SRTagQueryInput::SRTagQueryInput(SRAliasTag tag)
    : m_tag(tag)
{
    Contracts::require(tag != SRAliasTag::unknown, QStringLiteral("A tag query needs a registered tag"));
    if (tag == SRAliasTag::unknown) {
        // A query carries no key text of its own, so no registered tag can be found for it.
        const QString keyText;
        SRExceptionHandler::instance().reportError(std::make_exception_ptr(
            SRException(QStringLiteral("Could not assign string to SRAliasTag. String: ") + keyText)));
    }
}

} // namespace sonorell
