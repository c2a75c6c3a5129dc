#pragma once

#include "common/widgets/modal/modal_route.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QVBoxLayout;

namespace sonorell {

class RoundTextButton;

// The frame the developer tools share: the dark dialog surface, a header bar whose leading
// control is the round close button (an optional title in its middle, optional controls at its
// right end) and the screen's body below it.
class DevScreenFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kScreenSize { 480, 640 };
    static constexpr const char* kCloseButtonKey = "dev_screen_close_button_key";

    explicit DevScreenFrame(const QString& title = {}, QWidget* parent = nullptr);

    // Shown as a dismissible dialog over the window of `context`; returns once closed.
    static QCoro::Task<void> open(
        QWidget* context, DevScreenFrame* screen, std::shared_ptr<const AppScope> scope);

    // Closes the dialog the screen sits in.
    void closeScreen();

    QWidget* headerBar() const { return m_header; }
    QSize sizeHint() const override { return kScreenSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

    // Adds a control at the right end of the header bar.
    void addHeaderAction(QWidget* action);
    // The column below the header, which the body fills.
    QVBoxLayout* body() const { return m_body; }

private:
    QWidget* m_header;
    QHBoxLayout* m_headerTrailing;
    QVBoxLayout* m_body;
};

// A vertically scrolling column of buttons, each centred in its row, as the developer menu lays
// its rows out.
QWidget* devButtonColumn(const QList<QWidget*>& buttons);

// A vertical scroll area on the dialog surface, without frame or background of its own.
QWidget* devScrollArea(QWidget* content);

} // namespace sonorell
