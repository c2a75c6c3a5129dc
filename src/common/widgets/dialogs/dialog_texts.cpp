#include "common/widgets/dialogs/dialog_texts.h"

#include "common/exception_handling/exceptions/network_exceptions.h"

namespace sonorell::DialogTexts {

QString networkErrorBody(const QString& exceptionType)
{
    return QStringLiteral("A network error occurred. \nType: ") + exceptionType
        + QStringLiteral("\nWould you like to retry?");
}

QString networkErrorBody(const SRNetworkException& exception)
{
    return networkErrorBody(exception.exceptionTypeAsString());
}

QString insufficientStorageBody(const DiskSpaceInfo& diskSpace)
{
    return QStringLiteral("There is just ") + QString::number(diskSpace.availableMB)
        + QStringLiteral(" MB of free storage capacity available.\n\n"
                         "For downloading and installing the content, there must be at least ")
        + QString::number(diskSpace.requiredMB)
        + QStringLiteral(" MB free space of storage.\nFree up the storage and try again.");
}

QString saveChangesMessage(const QString& presetName)
{
    // The name comes from the user: escaped so that it shows as typed.
    return QStringLiteral("Changes were made to the preset \u201d<b>") + presetName.toHtmlEscaped()
        + QStringLiteral("</b>\u201d");
}

} // namespace sonorell::DialogTexts
