#pragma once

#include <QWidget>

namespace sonorell {

class CustomPaint;

// The volume mixer's triangle of side s, s * sqrt(3) / 2 high, centred in the widget.
class RoundedTriangle : public QWidget {
    Q_OBJECT

public:
    explicit RoundedTriangle(double side, QWidget* parent = nullptr);

    CustomPaint* customPaint() const { return m_paint; }

private:
    CustomPaint* m_paint;
};

} // namespace sonorell
