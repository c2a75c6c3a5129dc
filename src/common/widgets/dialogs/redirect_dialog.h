#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class ISRSIH;
class IUrlOpener;

// Asks before the program opens the product web page in the browser.
class RedirectDialog {
public:
    static constexpr const char* kCouldNotLaunch = "Could not launch ";

    // Asks over the window of `context`; "Yes" closes the dialog and opens the page without
    // waiting. Returns when the dialog has closed.
    static QCoro::Task<void> show(
        QWidget* context, std::shared_ptr<ISRSIH> settings, std::shared_ptr<IUrlOpener> opener);
    // Opens the product web page (the ShopUri setting); fails with "Could not launch " and the
    // address when the platform cannot open it, or without settings. Whenever the page may not
    // have opened, a message over `window` names the address.
    static QCoro::Task<void> redirectToShop(std::shared_ptr<ISRSIH> settings,
        std::shared_ptr<IUrlOpener> opener, QPointer<QWidget> window = nullptr);
};

} // namespace sonorell
