#pragma once

#include "core/navigation/route_location.h"

#include <QString>

#include <functional>
#include <optional>

namespace sonorell {

class IntentData;

// A redirect: the location to show instead of the one asked for, or none to show it.
using RedirectRule = std::function<std::optional<RouteLocation>(const RouteLocation&)>;

// Where a navigation ends after its redirects, or why it could not end anywhere.
struct RouteResolution {
    std::optional<RouteLocation> location;
    QString error;
    // How many redirects were followed.
    int redirects = 0;
};

// The program's locations and the rules that decide which one a navigation shows.
class RouteRules {
public:
    static constexpr const char* kHome = "/";
    static constexpr const char* kSplash = "/splash_screen";
    static constexpr const char* kContentUpdate = "/content_update_new";
    static constexpr const char* kDemoMode = "/demo_mode";
    static constexpr const char* kSharedPreset = "/shared_preset_screen";
    static constexpr int kRedirectLimit = 5;

    RouteRules() = delete;

    // A pending file intent, or a "file://" or "content://" location, opens the shared preset
    // page for that file; the pending intent is used up on the way.
    static std::optional<RouteLocation> sharedPresetRedirect(
        const RouteLocation& location, IntentData& intent);

    // Follows the rule until it asks for no more redirects; fails after `limit` redirects in a row.
    static RouteResolution resolve(
        RouteLocation location, const RedirectRule& rule, int limit = kRedirectLimit);

    // The splash page, or the route the platform handed over at start. Only the demo-mode page
    // may be reached that way: any other route would skip the start-up checks and is refused.
    static RouteLocation firstLocation(const std::optional<QString>& platformRoute);
};

} // namespace sonorell
