#pragma once

#include "common/blocs/switch_cubit.h"

#include <QWidget>

#include <functional>

namespace sonorell {

class ButtonBase;

// The combat switch: an upper (win, 0) and a lower (lose, 1) half. A tap sets the caller's switch
// to the half's value and then runs the half's action, also on the half already active; any other
// value shows both halves inactive.
class TweenButton : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kWinKey = "win_button_key";
    static constexpr const char* kLoseKey = "lose_button_key";

    TweenButton(const QString& key, SwitchCubit& switchCubit, std::function<void()> onWin,
        std::function<void()> onLose, QWidget* parent = nullptr);

    ButtonBase* winHalf() const { return m_win; }
    ButtonBase* loseHalf() const { return m_lose; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ButtonBase* m_win;
    ButtonBase* m_lose;
};

} // namespace sonorell
