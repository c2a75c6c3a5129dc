/*
 * Fills a dialog with lines of version text. Everything but the application version is worked out
 * once in the constructor; that line is rewritten by showAppVersion(), which runs at the start and
 * again on state changes of the configuration bloc. open() builds the dialog and waits until it is
 * closed.
 */
#include "features/drawer/view/about/versions_screen.h"

#include "common/blocs/configuration/configuration_bloc.h"
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "engine_binding/kesa_engine.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kLineGap = 16;

// The text can be selected with the mouse, so a user can copy a version or the device id.
QLabel* line(const QString& text, int pixelSize, const char* name)
{
    QLabel* label = dialogText(text, pixelSize, QFont::Normal, Qt::AlignLeft);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The build number comes from BuildInfoProvider, not from the configuration, so it does not wait
// for the configuration to load. Without a device id its line shows just the label.
VersionsScreen::VersionsScreen(std::shared_ptr<ConfigurationBloc> configuration, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(QStringLiteral("Version"), QStringLiteral("menu_version_close_key")),
        {}, kDefaultMargins, parent)
    , m_configuration(std::move(configuration))
    , m_appVersion(line({}, 16, "version_app"))
    , m_engineVersion(line(
          QStringLiteral("Kesa Engine Version: ") + KesaEngine::getVersionString(), 16, "version_engine"))
    , m_buildNumber(line(QStringLiteral("Build number: ") + buildNumber(BuildInfoProvider::appVersion()), 16,
          "version_build_number"))
    , m_deviceId(line(QStringLiteral("Device Id: ") + DeviceIdStorage::deviceId().value_or(QString()), 16,
          "version_device_id"))
    , m_legal1(line(QStringLiteral("\u00a9 Sonorell. All rights reserved."), 11, "version_legal_1"))
    , m_legal2(line(QStringLiteral("Sonorell is built with open-source software; see Licenses."), 11,
          "version_legal_2"))
{
    setObjectName(QStringLiteral("versions_screen"));
    auto* column = new QWidget();
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 8, 0, 24);
    lines->setSpacing(kLineGap);
    for (QLabel* label : { m_appVersion, m_engineVersion, m_buildNumber, m_deviceId }) {
        lines->addWidget(label);
    }
    // The legal notice is one block: no gap between its two lines.
    auto* legal = new QWidget();
    auto* legalLines = new QVBoxLayout(legal);
    legalLines->setContentsMargins(0, 0, 0, 0);
    legalLines->setSpacing(0);
    legalLines->addWidget(m_legal1);
    legalLines->addWidget(m_legal2);
    lines->addWidget(legal);
    addChild(column);

    // Shows the state the bloc is already in; the binding below then covers later changes. With a
    // null configuration nothing is bound and the line keeps "version unknown".
    showAppVersion();
    if (m_configuration) {
        bindState<ConfigurationBloc>(
            *this, *m_configuration, [this](const ConfigurationStates&) { showAppVersion(); });
    }
}

// Split at the points, "2.0.1" has three parts and gives an empty string, while "1.2.3.4.5" gives
// "4", since further parts are ignored. The size check keeps at(3) within the list.
QString VersionsScreen::buildNumber(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.size() >= 4 ? parts.at(3) : QString();
}

// Any state other than the loaded one puts the line back to "version unknown", even if a version
// was shown before.
void VersionsScreen::showAppVersion()
{
    QString version = QStringLiteral("version unknown");
    if (m_configuration) {
        if (const auto* loaded = std::get_if<ConfigurationLoadedState>(&m_configuration->state())) {
            version = loaded->appVersion;
        }
    }
    m_appVersion->setText(QStringLiteral("Sonorell Version: ") + version);
}

QCoro::Task<void> VersionsScreen::open(QWidget* context, std::shared_ptr<ConfigurationBloc> configuration)
{
    auto closed = PopupDialogLayout::open(context, new VersionsScreen(std::move(configuration)));
    co_await std::move(closed);
}

} // namespace sonorell
