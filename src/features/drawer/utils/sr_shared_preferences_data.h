#pragma once

#include "features/drawer/utils/sr_simple_map_dev_data_provider.h"

namespace sonorell {

class Preferences;

// The plain preference store. Reads and writes go through Preferences, whose cached view is what
// its file is rewritten from at every write: a write past it would be lost at the next one.
class SRSharedPreferencesData : public SRSimpleMapDevDataProvider {
public:
    explicit SRSharedPreferencesData(Preferences& preferences);

    QString getTitle() const override { return QStringLiteral("Shared Preferences"); }
    QCoro::Task<std::optional<QVariantMap>> getItems() override;
    // Bools, integers, reals and texts are written with their type; any other value is not.
    QCoro::Task<void> changeValue(QString key, QVariant value) override;
    QCoro::Task<void> removeValue(QString key) override;

private:
    Preferences& m_preferences;
};

} // namespace sonorell
