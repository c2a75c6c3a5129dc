#pragma once

#include "features/drawer/utils/sr_simple_map_dev_data_provider.h"

#include <QStringList>

namespace sonorell {

class PersistentStorage;

// The secure store. The platform's store cannot list its keys, so this lists the program's own
// keys that hold a value; per-user keys (passwords, tokens) are therefore not listed. The
// database key and the remembered password show masked and are never changed or removed here.
class SRProviderPersistentData : public SRSimpleMapDevDataProvider {
public:
    static constexpr const char* kStartDateTimeKey = "appUtilStartDateTime";

    explicit SRProviderPersistentData(PersistentStorage& storage);

    // The keys looked at, in the order they are asked.
    static const QStringList& knownKeys();

    QString getTitle() const override { return QStringLiteral("Persistent Data"); }
    // Texts, except the start time, which becomes a local date-time.
    QCoro::Task<std::optional<QVariantMap>> getItems() override;
    // A date-time is written as its milliseconds since the epoch, anything else as its text.
    QCoro::Task<void> changeValue(QString key, QVariant value) override;
    QCoro::Task<void> removeValue(QString key) override;
    bool isProtected(const QString& key) const override;

private:
    void refuseProtected(const QString& key) const;

    PersistentStorage& m_storage;
};

} // namespace sonorell
