#pragma once

#include "common/blocs/button_cubit.h"
#include "common/widgets/decoration/border_side_shadow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace sonorell {

class RoundPressedButton;

// A half-pill button: a RoundPressedButton that sinks and shows `pressedChild` while held, and
// rises with `child` and runs the action on release.
class RoundRaisedButton : public QWidget {
    Q_OBJECT

public:
    RoundRaisedButton(const QString& key, QWidget* pressedChild, QWidget* child,
        std::function<void()> onPressed, RoundDirect roundDirect, std::optional<double> height = std::nullopt,
        QWidget* parent = nullptr);
    ~RoundRaisedButton() override;

    ButtonCubit* buttonCubit() const { return m_button; }
    RoundPressedButton* body() const { return m_body; }
    // Lays the button out so that its half pill fills the box, touching the box's edges, while
    // its shadows overflow it.
    void setBoxGeometry(const QRect& box);
    QMargins shadowOverflow() const;

private:
    void follow(bool pressed);

    ButtonCubit* m_button;
    RoundPressedButton* m_body;
    QPointer<QWidget> m_pressedChild;
    QPointer<QWidget> m_child;
    std::function<void()> m_onPressed;
};

} // namespace sonorell
