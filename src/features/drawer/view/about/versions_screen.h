#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;

namespace sonorell {

class ConfigurationBloc;

// The version facts: the application's version once the configuration is loaded, the engine's
// version, the build number, the device id and the legal notice.
class VersionsScreen : public PopupDialogLayout {
    Q_OBJECT

public:
    explicit VersionsScreen(std::shared_ptr<ConfigurationBloc> configuration, QWidget* parent = nullptr);

    // The fourth point-separated part of a four-part version ("1.36.3.33929" gives "33929"),
    // empty when there is none.
    static QString buildNumber(const QString& version);

    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<ConfigurationBloc> configuration);

    QLabel* appVersionLine() const { return m_appVersion; }
    QLabel* engineVersionLine() const { return m_engineVersion; }
    QLabel* buildNumberLine() const { return m_buildNumber; }
    QLabel* deviceIdLine() const { return m_deviceId; }
    QList<QLabel*> legalLines() const { return { m_legal1, m_legal2 }; }

private:
    void showAppVersion();

    std::shared_ptr<ConfigurationBloc> m_configuration;
    QLabel* m_appVersion;
    QLabel* m_engineVersion;
    QLabel* m_buildNumber;
    QLabel* m_deviceId;
    QLabel* m_legal1;
    QLabel* m_legal2;
};

} // namespace sonorell
