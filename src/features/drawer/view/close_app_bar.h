#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace sonorell {

class CircleButton;

// The header of the drawer's full-window screens: a round close button at the left, then the
// title (none when empty), on a transparent bar.
class CloseAppBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;
    // As the pop-up dialogs' close button.
    static constexpr double kCloseSize = 32;

    CloseAppBar(const QString& closeKey, const QString& title, std::function<void()> onClose,
        QWidget* parent = nullptr);

    CircleButton* closeButton() const { return m_close; }
    // Null without a title.
    QLabel* titleLabel() const { return m_title; }

private:
    CircleButton* m_close;
    QLabel* m_title = nullptr;
};

} // namespace sonorell
