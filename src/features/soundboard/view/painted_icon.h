#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace sonorell {

// An icon whose picture is decided when it is painted, so it can follow a state holder.
class PaintedIcon : public QWidget {
    Q_OBJECT

public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    PaintedIcon(Paint paint, double size, QWidget* parent = nullptr);

    void setIconSize(double size);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
    double m_size;
};

} // namespace sonorell
