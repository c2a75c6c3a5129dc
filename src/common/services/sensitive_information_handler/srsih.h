#pragma once

#include "common/services/sensitive_information_handler/i_srsih.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The protected settings come from a settings file that the deployment supplies, never from
// the program's sources: a JSON object whose entries are named after SRSIKey and hold texts,
// e.g. {"DbKey": "12,250,...", "SavetyCheck": "<kSafetyCheckText>", ...}. Its path is taken
// from SONORELL_PROTECTED_SETTINGS, else "protected_settings.json" beside the executable.
// In memory the values stay masked with a pad made for this process and are unmasked per call.
class SRSIH : public ISRSIH {
public:
    static constexpr const char* kTypeName = "SRSIH";
    static constexpr const char* kPathVariable = "SONORELL_PROTECTED_SETTINGS";
    static constexpr const char* kFileName = "protected_settings.json";
    static constexpr const char* kSafetyCheckText = "Sonorell protected settings";
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    QCoro::Task<QString> get(SRSIKey key) override;
    QString getSync(SRSIKey key) const override;

    static QString settingsFilePath();

    // Allows one more creation; tests only.
    static void resetInstanceForTesting();

private:
    friend QCoro::Task<std::shared_ptr<ISRSIH>> getSIH();

    explicit SRSIH(const QHash<SRSIKey, QString>& values);
    void runSafetyCheck() const;

    QByteArray m_pad;
    QHash<SRSIKey, QByteArray> m_masked;
};

// Creates the one handler of this process; a second call fails with an SRException.
QCoro::Task<std::shared_ptr<ISRSIH>> getSIH();

} // namespace sonorell
