#pragma once

#include "utils/responsive/responsive.h"

#include <QWidget>

class QStackedLayout;

namespace sonorell {

// Shows the small, standard or large child by the window's size, again on every resize.
class ResponsiveBuilder : public QWidget {
    Q_OBJECT

public:
    ResponsiveBuilder(
        QWidget* standard, QWidget* small = nullptr, QWidget* large = nullptr, QWidget* parent = nullptr);

    QWidget* currentChild() const;
    static bool wouldUseSmall(const QWidget* context);
    // The logical size of the window the widget lives in.
    static QSize windowSize(const QWidget* context);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reevaluate();

    QStackedLayout* m_stack;
    QWidget* m_standard;
    QWidget* m_small;
    QWidget* m_large;
};

} // namespace sonorell
