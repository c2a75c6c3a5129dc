/*
 * Exports the music map to a file and then shows its path in an alert. The clock comes from the
 * scope or falls back to the system clock, while the database comes from the service locator.
 */
#include "features/drawer/view/dev_menu/srmap_download.h"

#include "common/persistence/db.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "features/drawer/utils/srmap_csv_export.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/service_locator/service_locator.h"
#include "utils/time/clock.h"

namespace sonorell {

QCoro::Task<QString> SRMapDownload::downloadCSV(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    std::shared_ptr<const IClock> clock = scope ? scope->find<IClock>() : nullptr;
    if (!clock) {
        clock = systemClock();
    }
    const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
    // Runs before the alert is built, so an exception here skips it.
    const QString path = SRMapCsvExport::exportTo(*db, *clock);
    auto shown = showOkAlert(context, QString::fromLatin1(kTitle), QStringLiteral("Data save in:\n") + path);
    co_await std::move(shown);
    co_return path;
}

} // namespace sonorell
