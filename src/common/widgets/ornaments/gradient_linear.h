#pragma once

#include <QWidget>

namespace sonorell {

// A thin horizontal separator, as wide as it is given, fading out towards both ends.
class GradientLinear : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLineHeight = 1;
    static constexpr int kVerticalMargin = 11;

    explicit GradientLinear(QWidget* parent = nullptr);

    // The line in widget coordinates.
    QRectF lineRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sonorell
