/*
 * Decides whether an error matches an active filter entry, by exact type name or by a pattern
 * found in its text; the first match ends the search.
 */
#include "common/exception_handling/exception_filter.h"

#include "common/exception_handling/base_exception.h"

namespace sonorell {

bool SRExceptionFilter::isFiltered(const std::exception_ptr& error) const
{
    const QString type = errorTypeName(error);
    QString text;
    bool haveText = false;
    for (const SRExceptionFilterData& entry : m_entries) {
        if (entry.enabled && !entry.enabled()) {
            continue;
        }
        if (entry.exceptionType.has_value() && *entry.exceptionType == type) {
            return true;
        }
        if (entry.text.has_value()) {
            // Rendered at most once per call, and not at all when a type matches before a text
            // entry is reached.
            if (!haveText) {
                text = errorText(error);
                haveText = true;
            }
            if (QRegularExpression(*entry.text).match(text).hasMatch()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace sonorell
