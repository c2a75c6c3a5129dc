#pragma once

#include <QLinearGradient>
#include <QWidget>

namespace sonorell {

// Shows its child in a gradient instead of the child's own colours: the gradient, spanning the
// child's own bounds, is kept where the child paints, with the child's coverage.
class GradientMask : public QWidget {
    Q_OBJECT

public:
    // The gradient in object coordinates (0 to 1 across the child).
    GradientMask(QLinearGradient gradient, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    const QLinearGradient& gradient() const { return m_gradient; }

private:
    QLinearGradient m_gradient;
    QWidget* m_child;
};

} // namespace sonorell
