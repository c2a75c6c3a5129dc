#pragma once

#include "platform/url_opening.h"

#include <QString>

#include <chrono>

namespace sonorell {

class SnackBarMessenger;

// Names an address or a file to the user whenever its opening may have shown nothing, so it can
// be opened another way: nothing took it, or a launcher took it that cannot tell whether any
// program showed it. An opening known to have worked shows nothing.
struct LinkNotice {
    static constexpr std::chrono::seconds kDuration { 10 };
    static constexpr const char* kNoBrowser = "Could not open a web browser. The page is at ";
    static constexpr const char* kBrowserMayNotOpen = "If no web browser opens, the page is at ";

    // A web page's texts.
    static LinkNotice webPage();

    // What leads the place when nothing took it, and when something may have opened it.
    QString refused;
    QString handedOn;

    // The message for the outcome, empty where none is due or there is no place to name.
    QString textFor(UrlOpening opening, const QString& place) const;
    // Shows that message over the messenger's window for kDuration.
    void show(SnackBarMessenger& messenger, UrlOpening opening, const QString& place) const;
};

} // namespace sonorell
