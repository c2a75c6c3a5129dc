#pragma once

#include "utils/animation/value_animation.h"
#include "utils/bloc/completion.h"
#include "utils/instance_cache/app_scope.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class BlocBase;
class ModalLayer;

// A full-window route covers the whole window with its content, as a page does.
enum class ModalPlacement { centered, bottomSheet, fullWindow };

struct ModalRouteOptions {
    QColor barrierColor = QColor::fromRgba(0x8A000000);
    bool barrierDismissible = true;
    // A blur radius for the content below; 0 leaves it sharp.
    double backdropBlurRadius = 0;
    ModalPlacement placement = ModalPlacement::centered;

    // A page over the whole window. It hides its barrier, so no tap reaches it; dismissible, Escape
    // goes back one step from it, as from the dialogs.
    static ModalRouteOptions page();
};

// One dialog, sheet or picker over the window: a barrier over what lies below and the route's
// content placed on it. The opener awaits the value it is closed with.
class ModalRoute : public QWidget {
    Q_OBJECT

public:
    ModalRoute(QWidget* content, ModalRouteOptions options, std::shared_ptr<const AppScope> openerScope,
        ModalLayer* layer);
    ~ModalRoute() override;

    // The route a widget sits in, or null.
    static ModalRoute* of(const QWidget* inside);

    QWidget* content() const { return m_content; }
    const ModalRouteOptions& options() const { return m_options; }
    // A child of the opener's scope: what the opener provides is seen, never closed, here.
    const std::shared_ptr<AppScope>& scope() const { return m_scope; }

    // Provides a holder the route makes itself; it is closed when the route closes.
    template <typename T> std::shared_ptr<T> own(std::shared_ptr<T> holder)
    {
        m_scope->provide<T>(holder);
        m_ownHolders.push_back(holder);
        return holder;
    }

    // Ends the route with the value (none for a dismissal); later calls do nothing.
    void close(std::optional<QVariant> result = std::nullopt);
    // The user leaves the route (Escape, a tap outside, a step back). The content is asked first,
    // with a close event: content that ignores it leaves in its own way and closes the route
    // itself once done; otherwise the route closes at once with no value.
    void dismiss();
    bool isClosed() const { return m_closed; }
    // The value the route was closed with, once it is.
    QCoro::Task<std::optional<QVariant>> result() const;

    // The content's place inside the route at rest.
    QRect contentRect() const;
    void setBackdrop(QImage backdrop) { m_backdrop = std::move(backdrop); }

Q_SIGNALS:
    void routeClosed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeContent();

    QPointer<QWidget> m_content;
    ModalRouteOptions m_options;
    std::shared_ptr<AppScope> m_scope;
    std::vector<std::shared_ptr<BlocBase>> m_ownHolders;
    QImage m_backdrop;
    Completion m_completion;
    std::shared_ptr<std::optional<QVariant>> m_result;
    ValueAnimation m_entrance;
    bool m_barrierPressed = false;
    bool m_closed = false;
};

} // namespace sonorell
