#pragma once

#include <QWidget>

namespace sonorell {

class CustomPaint;

// The ambience bracket of the given width and 20 high, centred in the widget.
class UnionLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 20;

    explicit UnionLine(double width, QWidget* parent = nullptr);

    CustomPaint* customPaint() const { return m_paint; }

private:
    CustomPaint* m_paint;
};

} // namespace sonorell
