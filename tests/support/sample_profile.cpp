/*
 * Runs the program's own start, sign-in and content update on the given folder, then clears the
 * user state that this left behind.
 */
#include "support/sample_profile.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/utils/task_utils.h"
#include "support/app_harness.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {

bool prepareSampleProfile(const QString& folder, const QByteArray& dbKey, const std::function<void()>& more)
{
    AppHarness::Options options;
    options.profileFolder = folder;
    options.dbKey = dbKey;
    AppHarness harness(options);
    harness.start();
    harness.hostPackages(SampleCatalogue::packages());
    // A failed sign-in skips the update. After either failure the terms, the users and `more` are
    // left alone, but the harness is still stopped before false is returned.
    const bool installed = harness.signInAnonymously() && harness.runContentUpdate();
    if (installed) {
        // The terms were accepted by whoever installed; the sign-in was the loopback's only.
        waitForTask(harness.preferences().setTosAccepted());
        waitForTask(harness.preferences().setTosVersion());
        waitForTask(harness.get<IUserRepository>()->deleteAllUsers());
        if (more) {
            more();
        }
    }
    harness.stop();
    return installed;
}

} // namespace sonorell::tests
