/*
 * Hands the question on to SRVersionCheckScreen; a context that is null or no widget arrives there
 * as null, so the dialog picks a window itself.
 */
#include "common/widgets/version_check/version_check_prompt.h"

#include "common/widgets/version_check/sr_version_check_screen.h"

#include <QWidget>

namespace sonorell {

QCoro::Task<bool> VersionCheckPrompt::ask(QObject* context, QString currentVersion, QString requiredVersion)
{
    bool answer = co_await SRVersionCheckScreen::ask(
        qobject_cast<QWidget*>(context), std::move(currentVersion), std::move(requiredVersion));
    co_return answer;
}

} // namespace sonorell
