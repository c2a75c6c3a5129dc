#include "common/data_providers/build_info_provider/build_info_provider.h"

#include "common/data_providers/device_info/device_id_storage.h"

#include "build_config.h"

namespace sonorell {

namespace {

QPair<QString, QVariant> fact(const char* name, const QString& value)
{
    return {QString::fromUtf8(name), QVariant(value)};
}

// Literals and macros land here; the converted QString then selects the other overload, so the
// call does not recurse.
QPair<QString, QVariant> fact(const char* name, const char* value)
{
    return fact(name, QString::fromUtf8(value));
}

} // namespace

BuildInfoProvider::BuildInfoProvider()
{
    for (const auto& [name, value] : general()) {
        // The flag depends on this exact, case-sensitive name: if the entry in general() were
        // renamed alone, the flag would silently keep its default, false.
        if (name == QLatin1String("Code obfuscation")) {
            m_codeObfuscationEnabled = value.toString() == QLatin1String("True");
        }
    }
}

BuildInfoProvider& BuildInfoProvider::instance()
{
    static BuildInfoProvider provider;
    return provider;
}

QString BuildInfoProvider::appVersion() { return QStringLiteral(SONORELL_APP_VERSION); }

OrderedTextMap BuildInfoProvider::general()
{
    // The placeholder replaces only a missing device id; a stored but empty id is shown as empty
    // text.
    return {
        fact("App version", appVersion()),
        fact("Engine version", SONORELL_ENGINE_VERSION),
        fact("Build title", ""),
        fact("Build signed", "True"),
        fact("Build timestamp", SONORELL_BUILD_TIMESTAMP),
        fact("Orrin", "Public/Production"),
        fact("OrrinDeviceid", DeviceIdStorage::deviceId().value_or(QStringLiteral("Unknown Device ID"))),
        fact("Code obfuscation", "False"),
    };
}

OrderedTextMap BuildInfoProvider::toolVersions()
{
    return {
        fact("Compiler version", SONORELL_CXX_COMPILER),
        fact("Qt version", SONORELL_QT_VERSION),
        fact("Qt tools version", SONORELL_QT_TOOLS_VERSION),
        fact("Cmake version", SONORELL_CMAKE_VERSION),
    };
}

OrderedTextMap BuildInfoProvider::sourceRevisions()
{
    return {
        fact("KesaEngine git hash", SONORELL_ENGINE_GIT_HASH),
        fact("KesaEngine git dateTime", SONORELL_ENGINE_GIT_TIME),
        fact("KesaBinding git hash", SONORELL_BINDING_GIT_HASH),
        fact("KesaBinding git dateTime", SONORELL_BINDING_GIT_TIME),
        fact("Sonorell git hash", SONORELL_GIT_HASH),
        fact("Sonorell git dateTime", SONORELL_GIT_TIME),
    };
}

OrderedTextMap BuildInfoProvider::platformFacts()
{
    return {fact("Windows visual studio version", SONORELL_VISUAL_STUDIO_VERSION)};
}

QCoro::Task<OrderedTextMap> BuildInfoProvider::getBuildInfo() const
{
    OrderedTextMap info = general();
    info += toolVersions();
    info += sourceRevisions();
    info += platformFacts();
    co_return info;
}

} // namespace sonorell
