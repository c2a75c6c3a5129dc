#pragma once

#include "core/navigation/i_back_navigator.h"
#include "utils/instance_cache/app_scope.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

namespace sonorell {

class ModalRoute;

// The stack of pages and dialogs over a window's current route: full-window pages go onto the
// window's modal layer, where dialogs already live, so both close in the order they opened. The
// soundboard's drawer lies below them all and closes last.
class SRNavigator : public QObject, public IBackNavigator {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SRNavigator";

    explicit SRNavigator(QWidget* window);

    // Shows the page over the whole window; the opener awaits `result()` of the returned route.
    ModalRoute* push(QWidget* page, std::shared_ptr<const AppScope> openerScope = nullptr);
    // Closes the topmost page or dialog with the result; without one it is a step back, which
    // the page may end in its own way before it closes (ModalRoute::dismiss). When none is open, it
    // closes the open drawer. False when there was nothing to close.
    bool pop(std::optional<QVariant> result = std::nullopt);
    // Whether a page or dialog is open (the drawer does not count).
    bool canPop() const;
    // Closes every page and dialog, then the drawer.
    void popUntilRoot();
    // Closes every page and dialog, leaving the drawer to the page below.
    void closeRoutes();

    bool canGoBack() const override { return canPop(); }
    void goBack() override { pop(); }

private:
    ModalRoute* topRoute() const;
    bool closeDrawer();

    QPointer<QWidget> m_window;
};

} // namespace sonorell
