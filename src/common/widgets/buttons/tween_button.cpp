/*
 * Shows a two-way switch as two halves stacked around a thin divider. The halves store no active
 * state: a tap writes the half's value to the shared SwitchCubit, the binding in TweenButton
 * repaints both, and each compares the cubit's state with its own value while painting. The size
 * constants feed the halves' shadow room, the size hint and the placing alike, so a change to one
 * moves them all.
 */
#include "common/widgets/buttons/tween_button.h"

#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/button_base.h"
#include "common/widgets/buttons/button_shadows.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/painters/border_gradient_painter.h"

#include <QPainter>
#include <QPointer>

namespace sonorell {

namespace {

// A half's body is a square of kSide, with kRoom around its outer sides for the shadow;
// kDividerHeight is the gap between the two bodies.
constexpr double kSide = 30;
constexpr double kDividerHeight = 3;
constexpr double kRoom = 11;

// One half of the switch: active while the switch holds its value.
class TweenHalf final : public ButtonBase {
public:
    // Holders and dimming are both none, since the look follows the switch's value and not the
    // pointer.
    TweenHalf(const QString& key, SwitchCubit& switchCubit, int value, bool upper,
        std::function<void()> action, QWidget* parent)
        : ButtonBase(key, Holders::none, HoverDimming::none, parent)
        , m_switch(&switchCubit)
        , m_value(value)
        , m_upper(upper)
    {
        setAction(std::move(action));
    }

protected:
    // A half counts as inactive once the cubit has been destroyed.
    bool active() const { return m_switch && m_switch->state() == m_value; }

    BoxDecoration bodyDecoration() const override
    {
        BoxDecoration decoration;
        const bool on = active();
        decoration.color = on ? MainColors::circleButton : MainColors::middle1;
        // Only the outer corners are rounded; those towards the divider stay square.
        decoration.borderRadius
            = m_upper ? BorderRadius::only(kSide, kSide, 0, 0) : BorderRadius::only(0, 0, kSide, kSide);
        decoration.boxShadow = on ? ButtonShadows::tweenActive() : ButtonShadows::tweenInactive();
        return decoration;
    }

    QSizeF naturalBodySize() const override { return { kSide, kSide }; }
    // The side towards the divider gets no room, so the halves meet it.
    QMarginsF shadowRoom() const override
    {
        return m_upper ? QMarginsF(kRoom, kRoom, kRoom, 0) : QMarginsF(kRoom, 0, kRoom, kRoom);
    }

    void paintContent(QPainter& painter, const QRectF& area) override
    {
        const bool on = active();
        const QString image = m_upper ? QStringLiteral(":/assets/images/icon_union.png")
                                      : QStringLiteral(":/assets/images/icon_lose.png");
        AppIcons::paintImage(painter, area, image, on ? MainColors::ultraLight : MainColors::light2,
            QPointF(0, m_upper ? 0.5 : -0.5));
        if (on) {
            // The same colour at zero alpha, so only the opacity falls off along the gradient.
            QColor clear = AccentColors::color2;
            clear.setAlpha(0);
            // From the accent at the outer edge's centre to nothing at the middle.
            QLinearGradient gradient(QPointF(kSide / 2, m_upper ? 0 : kSide), QPointF(kSide / 2, kSide / 2));
            // For the upper half the gradient runs from (15, 0) to (15, 15), for the lower one
            // from (15, 30) to (15, 15).
            gradient.setColorAt(0, AccentColors::color2);
            gradient.setColorAt(1, clear);
            painter.save();
            // The gradient is given in the body's own coordinates, 0 to 30, so the origin moves to
            // the area's corner while it is painted.
            painter.translate(area.topLeft());
            BorderGradientPainter(gradient).paint(painter, QSizeF(kSide, kSide));
            painter.restore();
        }
    }

    void pressEnded() override
    {
        // The switch is set before the action runs, so the action already sees the new value.
        if (m_switch) {
            m_switch->set(m_value);
        }
        runAction();
    }

private:
    QPointer<SwitchCubit> m_switch;
    int m_value;
    bool m_upper;
};

} // namespace

TweenButton::TweenButton(const QString& key, SwitchCubit& switchCubit, std::function<void()> onWin,
    std::function<void()> onLose, QWidget* parent)
    : QWidget(parent)
    , m_win(new TweenHalf(QString::fromLatin1(kWinKey), switchCubit, 0, true, std::move(onWin), this))
    , m_lose(new TweenHalf(QString::fromLatin1(kLoseKey), switchCubit, 1, false, std::move(onLose), this))
{
    setObjectName(key);
    // The new value is ignored because each half reads the cubit itself. Both are repainted, as a
    // change can turn one off and the other on.
    bindState<SwitchCubit>(*this, switchCubit, [this](int) {
        m_win->update();
        m_lose->update();
    });
}

QSize TweenButton::sizeHint() const
{
    // 30 + 2 * 11 = 52 wide and 2 * (30 + 11) + 3 = 85 high.
    return QSizeF(kSide + 2 * kRoom, 2 * (kSide + kRoom) + kDividerHeight).toSize();
}

void TweenButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Taken in floating point, as QRect::center() would round to whole pixels. At 52 x 85 the
    // centre is (26, 42.5): the upper half spans 0 to 41, the lower one 44 to 85. In a larger
    // widget the halves keep their size and stay centred.
    const QPointF centre = QRectF(rect()).center();
    const double width = kSide + 2 * kRoom;
    const double halfHeight = kSide + kRoom;
    const double left = centre.x() - width / 2;
    m_win->setGeometry(
        QRectF(left, centre.y() - kDividerHeight / 2 - halfHeight, width, halfHeight).toRect());
    m_lose->setGeometry(QRectF(left, centre.y() + kDividerHeight / 2, width, halfHeight).toRect());
}

void TweenButton::paintEvent(QPaintEvent*)
{
    // The divider between the halves: a 1-pixel line across 30, in the middle of its 3.
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    // At a height of 85 this fills y from 42 to 43, one whole pixel row inside the gap that the
    // halves leave free.
    painter.fillRect(QRectF(centre.x() - kSide / 2, centre.y() - 0.5, kSide, 1), MainColors::light2);
}

} // namespace sonorell
