/*
 * Keeps the snapshot as JSON text in the preferences, with read() parsing it and store() writing
 * it, and turns failures of either into log entries.
 */
#include "common/services/recover/recover_storage.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/base_exception.h"
#include "utils/logger/logger.h"

namespace sonorell {

RecoverSnapshot RecoverStorage::read() const
{
    try {
        const std::optional<QString> text = Preferences::instance().snapshot();
        // Nothing stored yet is no error: the defaults are returned without a log entry.
        if (!text.has_value() || text->isEmpty()) {
            return RecoverSnapshot();
        }
        // One field that fromJson() rejects is enough to give up the whole stored snapshot for the
        // defaults.
        return RecoverSnapshot::fromJson(parseJson(*text));
    } catch (...) {
        Logger().error(LogModule::doctor,
            QStringLiteral("Reading storage exception:") + errorText(std::current_exception()));
        return RecoverSnapshot();
    }
}

QCoro::Task<void> RecoverStorage::store(RecoverSnapshot snapshot) const
{
    try {
        const QString text = jsonText(snapshot.toJson());
        // Awaited inside the try, so a failed write is caught too and the caller's task still ends
        // normally.
        co_await Preferences::instance().setSnapshot(text);
    } catch (...) {
        Logger().error(LogModule::doctor,
            QStringLiteral("Writing storage exception:") + errorText(std::current_exception()));
    }
}

} // namespace sonorell
