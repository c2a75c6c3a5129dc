#pragma once

#include "common/blocs/startup/startup_state.h"
#include "utils/bloc/state_holder.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Db;
class IConfigurationDataProvider;

// The start-up facts of this installation for the splash and content-update pages. Each change
// is published, even when it equals the state before.
class StartupCubit : public StateHolder<StartupState> {
public:
    static constexpr const char* kTypeName = "StartupCubit";

    // `database` is the one whose other installed content also counts; none counts none.
    StartupCubit(std::shared_ptr<IConfigurationDataProvider> configurations, std::shared_ptr<Db> database,
        QString shippedConfigPath = defaultShippedConfigPath(), QObject* parent = nullptr);

    static QString defaultShippedConfigPath();

    // Whether the database holds the shipped default configuration, and whether this is a first
    // installation. The first run stores "hasInstalledOnce" from the database (true when it
    // holds that record or any other installed alias or variant); later runs read it. Errors of
    // the preferences, the shipped file or the database pass to the caller, and nothing is
    // published then.
    QCoro::Task<void> checkDatabaseIsEmpty();
    void toggleOverlay();
    // Stores that the content was installed completely once.
    QCoro::Task<void> markInstallationCompleted();

private:
    void emit(StartupState next);

    std::shared_ptr<IConfigurationDataProvider> m_configurations;
    std::shared_ptr<Db> m_database;
    QString m_shippedConfigPath;
};

} // namespace sonorell
