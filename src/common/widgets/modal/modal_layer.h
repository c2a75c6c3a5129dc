#pragma once

#include "common/widgets/modal/modal_route.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The overlay over a window's content that holds the stack of open routes. Only the top route
// takes input; everything below it, routes included, is blocked, and keys sent below it go to it.
class ModalLayer : public QWidget {
    Q_OBJECT

public:
    explicit ModalLayer(QWidget* host);
    ~ModalLayer() override;

    // The layer of the widget's window, made on first use.
    static ModalLayer* of(QWidget* inside);

    // Puts a route with the content on top; the layer takes the content.
    ModalRoute* push(QWidget* content, ModalRouteOptions options = {},
        std::shared_ptr<const AppScope> openerScope = nullptr);
    // Opens a route and waits until it closes: its value, or none when it was dismissed.
    QCoro::Task<std::optional<QVariant>> open(QWidget* content, ModalRouteOptions options = {},
        std::shared_ptr<const AppScope> openerScope = nullptr);

    ModalRoute* topRoute() const;
    int routeCount() const { return static_cast<int>(m_routes.size()); }

Q_SIGNALS:
    // A route was put on top or taken off.
    void routesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeRoute(ModalRoute* route);
    bool blocks(QObject* receiver, QEvent* event) const;

    QPointer<QWidget> m_host;
    std::vector<QPointer<ModalRoute>> m_routes;
    bool m_filtering = false;
};

} // namespace sonorell
