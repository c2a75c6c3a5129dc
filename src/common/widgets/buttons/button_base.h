#pragma once

#include "common/blocs/button_cubit.h"
#include "common/blocs/hover_cubit.h"
#include "common/widgets/decoration/box_decoration.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;

namespace sonorell {

class ValueAnimation;

// What every button shares: its own pressed and hover holders, closed with it; pointer handling
// (press: tapDown; release over the tap area: tapCancel, then the action; slid away: tapCancel
// and no action); a body painted from a decoration built at each paint, with room around it for
// the outer shadows; and content dimmed to 0.8 while hovered, at once or animated over 100 ms.
class ButtonBase : public QWidget {
    Q_OBJECT

public:
    ~ButtonBase() override;

    // Null for kinds that keep no such flag.
    ButtonCubit* buttonCubit() const { return m_button; }
    HoverCubit* hoverCubit() const { return m_hover; }
    bool isPressed() const { return m_button != nullptr && m_button->state(); }
    bool isHovered() const { return m_hover != nullptr && m_hover->state(); }

    // The painted body in widget coordinates; outer shadows reach into the room around it.
    QRectF bodyRect() const;
    // The opacity the content is drawn with: 1, or down to 0.8 while hovered.
    double contentOpacity() const { return m_contentOpacity; }
    QWidget* content() const { return m_content; }
    // The whole button drawn at this opacity, 0 to 1, for a caller that fades it in or out. The
    // content's one opacity effect carries it together with the hover dimming: Qt cannot paint an
    // effect that lies inside another's widget, and the content would vanish under the pointer.
    void setFade(double fade);
    double fade() const { return m_fade; }
    // The room the outer shadows take around the body. A caller that lays the button out by its
    // visible box gives it this much more on each side, so the body fills the box and the
    // shadows overflow it.
    QMargins shadowOverflow() const;

    QSize sizeHint() const override;

    // Runs the action as a tap does, for a key that stands for the button; a press the button
    // absorbs, or a disabled kind's, does nothing.
    void activate();

protected:
    enum class Holders { pressedAndHover, hover, none };
    // `body` darkens the body over the same fade and leaves the content whole: light text on a
    // coloured body keeps its contrast under the pointer.
    enum class HoverDimming { none, filter, animated, body };

    ButtonBase(const QString& key, Holders holders, HoverDimming dimming, QWidget* parent);

    // The content control, centred in the body inside the padding (or filling it). A new one
    // hides the one before, which the button keeps.
    void setContent(QWidget* content, bool fill = false);
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    virtual BoxDecoration bodyDecoration() const = 0;
    // The body's size before any scaling; by default the content's size plus the padding.
    virtual QSizeF naturalBodySize() const;
    // The body fills the widget's width (less the shadow room) when true.
    virtual bool fillsWidth() const { return false; }
    // Shrinks or grows the whole body, content included, to fit the widget, aspect kept.
    virtual bool scalesToFit() const { return false; }
    virtual QMarginsF padding() const { return {}; }
    // Room around the body that belongs to the button (not to its shadows).
    virtual QMarginsF margin() const { return {}; }
    // The area that takes the pointer; the body unless a kind says otherwise.
    virtual QRectF tapRect() const { return bodyRect(); }
    // Content painted by the kind itself, in body coordinates before scaling, at contentOpacity().
    virtual void paintContent(QPainter&, const QRectF&) { }

    // The common pointer pattern; kinds change a step where theirs differs.
    virtual void pressStarted();
    virtual void pressEnded();
    virtual void pressCancelled();
    virtual void runAction();
    // A press is absorbed and nothing else happens, e.g. while disabled.
    virtual bool absorbsInput() const { return false; }

    // How far the hover fade has gone, 0 to 1 (0 without a fade).
    double hoverProgress() const;

    // A holder's state changed: lays the content out and repaints.
    virtual void refresh();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Room for the outer shadows around the body; every shadow set of the buttons fits in 11.
    virtual QMarginsF shadowRoom() const { return { 11, 11, 11, 11 }; }

private:
    QRectF innerRect() const;
    double scale() const;
    void setContentOpacity(double opacity);
    void applyContentEffect();
    void layoutContent();

    ButtonCubit* m_button = nullptr;
    HoverCubit* m_hover = nullptr;
    HoverDimming m_dimming;
    std::unique_ptr<ValueAnimation> m_dimAnimation;
    double m_contentOpacity = 1;
    double m_fade = 1;
    QPointer<QWidget> m_content;
    QGraphicsOpacityEffect* m_contentEffect = nullptr;
    bool m_fillContent = false;
    bool m_pressing = false;
    std::function<void()> m_action;
};

} // namespace sonorell
