#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace sonorell {

// One platform service of the desktop and how its implementation is installed.
struct PlatformServiceRegistration {
    QString service;
    std::function<void()> install;
};

// The desktop implementations the program has, in the order in which they are installed.
QList<PlatformServiceRegistration> desktopPlatformServices();

// Installs each service by itself: one that fails is printed, naming the service and the error,
// and the next one follows. Runs before the guarded run exists, so nothing is reported.
void registerPlatformServices(const QList<PlatformServiceRegistration>& registrations,
    const std::function<void(const QString&)>& print = {});

} // namespace sonorell
