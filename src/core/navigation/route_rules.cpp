/*
 * Decides which page a navigation ends on. firstLocation picks the page to start with, and resolve
 * puts a location to a rule again and again until the rule offers no other. sharedPresetRedirect
 * fits such a rule because it lets its own result through once no file is pending.
 */
#include "core/navigation/route_rules.h"

#include "common/utils/uri_handling/url_util.h"
#include "core/global_data/intent_data.h"
#include "utils/logger/logger.h"

namespace sonorell {

std::optional<RouteLocation> RouteRules::sharedPresetRedirect(
    const RouteLocation& location, IntentData& intent)
{
    if (const std::optional<QString> pending = intent.initialFileIntent()) {
        // Copied first: clearing notifies, and a listener may run the redirect again at once.
        const QString path = *pending;
        Logger().info(LogModule::route, QStringLiteral("Opening shared preset (router): ") + path);
        // Without this the next round of resolve would find the same file pending and redirect
        // again until the limit.
        intent.clearInitialFileIntent();
        return RouteLocation::withQuery(QString::fromLatin1(kSharedPreset), QStringLiteral("filePath"), path);
    }
    const QString& text = location.text();
    // The whole text is tested and passed on, not the path, since parsing splits off whatever
    // follows a "?".
    if (text.startsWith(QLatin1String("content://")) || text.startsWith(QLatin1String("file://"))) {
        Logger().info(LogModule::route, QStringLiteral("Opening shared preset (warm): ") + text);
        return RouteLocation::withQuery(QString::fromLatin1(kSharedPreset), QStringLiteral("filePath"), text);
    }
    return std::nullopt;
}

RouteResolution RouteRules::resolve(RouteLocation location, const RedirectRule& rule, int limit)
{
    RouteResolution resolution;
    QStringList history { location.text() };
    while (std::optional<RouteLocation> next = rule ? rule(location) : std::nullopt) {
        history << next->text();
        // Tested before counting: with a limit of 5, five redirects are followed and the sixth
        // fails. The error then lists seven locations, the first one included, and the resolution
        // has no location.
        if (resolution.redirects == limit) {
            resolution.error = QStringLiteral("too many redirects: ") + history.join(QStringLiteral(" => "));
            return resolution;
        }
        ++resolution.redirects;
        location = std::move(*next);
    }
    resolution.location = std::move(location);
    return resolution;
}

RouteLocation RouteRules::firstLocation(const std::optional<QString>& platformRoute)
{
    const RouteLocation splash(QString::fromLatin1(kSplash));
    if (!platformRoute) {
        return splash;
    }
    RouteLocation route = RouteLocation::parse(*platformRoute);
    // An empty route ends here too, since parse reads its path as "/".
    if (route.path() == QLatin1String(kHome)) {
        return splash;
    }
    // Only the path is compared, so the demo page keeps the query it was given.
    if (route.path() != QLatin1String(kDemoMode)) {
        Logger().warning(LogModule::route,
            QStringLiteral("Start route refused, starting at the splash page: ")
                + UrlUtil::redactLink(route.text()));
        return splash;
    }
    return route;
}

} // namespace sonorell
