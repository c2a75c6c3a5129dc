#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

namespace sonorell {

// While active, its child is dimmed to 10 % and invisible to the pointer: clicks and hovers reach
// whatever lies below it.
class IgnoreMock : public QWidget {
    Q_OBJECT

public:
    IgnoreMock(QWidget* child, bool isActive, QWidget* parent = nullptr);

    bool isActive() const { return m_isActive; }
    void setActive(bool isActive);
    QWidget* child() const { return m_child; }

    QSize sizeHint() const override;

    static constexpr double kDimmedOpacity = 0.1;

private:
    QWidget* m_child;
    bool m_isActive = false;
    QGraphicsOpacityEffect* m_effect;
};

} // namespace sonorell
