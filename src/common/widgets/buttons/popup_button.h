#pragma once

#include "common/widgets/buttons/button_base.h"

#include <qcoro/qcorotask.h>

namespace sonorell {

// An icon button that opens a popup: it stays sunken until the task its action returns (the
// popup's life) has ended, unless the button is gone by then.
class PopupButton : public ButtonBase {
    Q_OBJECT

public:
    PopupButton(const QString& key, QWidget* child, std::function<QCoro::Task<void>()> onPressed,
        QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    QMarginsF padding() const override { return { 8, 8, 8, 8 }; }
    QMarginsF margin() const override { return { 0, 8, 0, 8 }; }
    void pressStarted() override { }
    void pressEnded() override;
    void pressCancelled() override { }

private:
    std::function<QCoro::Task<void>()> m_onPressed;
};

} // namespace sonorell
