/*
 * Wraps the demo-mode screen in a page without margins and keeps the link made from the router's
 * location.
 */
#include "routes/demo_mode/demo_mode_page.h"

#include "core/navigation/route_location.h"
#include "routes/demo_mode/demo_mode_screen.h"

#include <QVBoxLayout>

namespace sonorell {

// The screen gets m_uri because uri has already been moved from; this relies on m_uri being
// declared before m_screen.
DemoModePage::DemoModePage(std::shared_ptr<const AppScope> scope, QUrl uri, QWidget* parent)
    : QWidget(parent)
    , m_uri(std::move(uri))
    , m_screen(new DemoModeScreen(std::move(scope), m_uri, this))
{
    setObjectName(QStringLiteral("demo_mode_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_screen);
}

QWidget* DemoModePage::fromLocation(const RouteLocation& location, std::shared_ptr<const AppScope> scope)
{
    return new DemoModePage(std::move(scope), QUrl(location.text()));
}

} // namespace sonorell
