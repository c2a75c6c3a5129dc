// Prepares the sample profile a developer run starts on: a home folder holding the sample
// catalogue installed as the program's first start installs it (against the loopback back end,
// through the real queue), left without a signed-in user, and the protected settings the program
// then runs with: the given placeholders plus a database key of the profile's own.
//
//   prepare_sample_profile <profile folder> <placeholder protected settings>
#include "support/sample_profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using namespace sonorell;
using namespace sonorell::tests;

int fail(const QString& text)
{
    std::fprintf(stderr, "prepare_sample_profile: %s\n", text.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The preferences (the accepted terms among them) lie in a folder named after the
    // application: the program's, which reads them on its starts.
    QCoreApplication::setApplicationName(QStringLiteral("Sonorell"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        return fail(QStringLiteral("usage: prepare_sample_profile <profile folder> <placeholder settings>"));
    }
    const QString folder = arguments.at(1);
    QFile placeholders(arguments.at(2));
    if (!placeholders.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read ") + placeholders.fileName());
    }
    nlohmann::ordered_json settings
        = nlohmann::ordered_json::parse(placeholders.readAll().toStdString(), nullptr, false);
    if (!settings.is_object()) {
        return fail(placeholders.fileName() + QStringLiteral(" is no JSON object"));
    }

    // The profile's own key, never printed.
    QByteArray key(32, '\0');
    QStringList keyText;
    for (char& byte : key) {
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
        keyText << QString::number(static_cast<unsigned char>(byte));
    }

    const bool installed = prepareSampleProfile(folder, key);
    if (!installed) {
        return fail(QStringLiteral("the sample content did not install"));
    }

    settings.erase("_comment");
    settings["DbKey"] = keyText.join(QLatin1Char(',')).toStdString();
    QSaveFile out(folder + QStringLiteral("/protected_settings.json"));
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("cannot write ") + out.fileName());
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QByteArray::fromStdString(settings.dump(2)));
    if (!out.commit()) {
        return fail(QStringLiteral("cannot write ") + out.fileName());
    }
    return 0;
}
