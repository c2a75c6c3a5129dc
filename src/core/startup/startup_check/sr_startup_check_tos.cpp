/*
 * Decides from the stored preferences whether the terms still have to be shown, and asks through
 * the prompt when they do. Acceptance is written back to the preferences, while a refusal is
 * logged and shuts the program down.
 */
#include "core/startup/startup_check/sr_startup_check_tos.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/utils/util.h"
#include "core/startup/startup_check/i_terms_prompt.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

void trace(const QString& text)
{
    Logger().at(SRStartupCheckTOS::kTypeName).level(Level::trace).log(text);
}

} // namespace

SRStartupCheckTOS::SRStartupCheckTOS(std::shared_ptr<ITermsPrompt> prompt)
    : m_prompt(std::move(prompt))
{
}

// Acceptance counts only together with the version in kTermsVersion. With the flag set but "0.9"
// stored the result is not accepted, and a missing version is compared as an empty string, which
// does not match "1.0" either.
QCoro::Task<bool> SRStartupCheckTOS::doPerformCheck()
{
    trace(QStringLiteral("doPerformCheck"));
    const Preferences& preferences = Preferences::instance();
    const bool accepted = preferences.tosAccepted()
        && preferences.tosVersion().value_or(QString()) == QLatin1String(kTermsVersion);
    // A stored false means the first installation never completed.
    const bool firstInstallation = !preferences.hasInstalledOnceExists() || !preferences.hasInstalledOnce();
    // Only unaccepted terms on a first installation get past this branch.
    if (accepted || !firstInstallation) {
        trace(QStringLiteral("doPerformCheck isValid:")
            + (accepted ? QStringLiteral("true") : QStringLiteral("false")));
        co_return accepted;
    }
    trace(QStringLiteral("doPerformCheck: first install, deferring TOS to welcome page"));
    co_return true;
}

QCoro::Task<bool> SRStartupCheckTOS::startUpResolve(QObject* context)
{
    trace(QStringLiteral("show terms dialog"));
    const bool accepted = co_await m_prompt->ask(context);
    if (accepted) {
        co_await accept();
        co_return true;
    }
    Logger().at(kTypeName).info(LogModule::startup, QStringLiteral("Terms not accepted, shutting down"));
    co_await Util::shutDown();
    co_return false;
}

// Both values are awaited because doPerformCheck() requires both; the flag alone does not make the
// terms accepted.
QCoro::Task<void> SRStartupCheckTOS::accept()
{
    trace(QStringLiteral("accept terms of conditions"));
    Preferences& preferences = Preferences::instance();
    co_await preferences.setTosAccepted();
    co_await preferences.setTosVersion();
}

} // namespace sonorell
