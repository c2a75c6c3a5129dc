/*
 * Declares a half-pill button of fixed body height that keeps two content widgets and overrides
 * refresh() to choose between them.
 */
#pragma once

#include "common/widgets/buttons/button_base.h"

namespace sonorell {

// A 35 high half-pill button rounded on the right, showing `pressedChild` while held.
class RoundRaisedButton2 : public ButtonBase {
    Q_OBJECT

public:
    RoundRaisedButton2(const QString& key, QWidget* pressedChild, QWidget* child,
        std::function<void()> onPressed, QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    QSizeF naturalBodySize() const override { return { ButtonBase::naturalBodySize().width(), 35 }; }
    bool fillsWidth() const override { return true; }
    // Left, top, right, bottom: 10 above and below, nothing at the sides.
    QMarginsF margin() const override { return { 0, 10, 0, 10 }; }
    void refresh() override;

private:
    // Guarded pointers: they turn null if a child is deleted elsewhere.
    QPointer<QWidget> m_pressedChild;
    QPointer<QWidget> m_child;
};

} // namespace sonorell
