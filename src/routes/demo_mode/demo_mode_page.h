#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace sonorell {

class AppScope;
class DemoModeScreen;
class RouteLocation;

// The page behind "/demo_mode": the link as the router received it, path and query, shown by
// its screen.
class DemoModePage : public QWidget {
    Q_OBJECT

public:
    DemoModePage(std::shared_ptr<const AppScope> scope, QUrl uri, QWidget* parent = nullptr);

    // The router's factory: the whole location becomes the page's link.
    static QWidget* fromLocation(const RouteLocation& location, std::shared_ptr<const AppScope> scope);

    const QUrl& uri() const { return m_uri; }
    DemoModeScreen* screen() const { return m_screen; }

private:
    QUrl m_uri;
    DemoModeScreen* m_screen;
};

} // namespace sonorell
