#pragma once

#include <QPointF>
#include <QWidget>

#include <vector>

namespace sonorell {

// The volume mix of a scene: an upward outline triangle with a dot where music (top), location
// (left) and globals (right) weigh in.
class TriangleIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotSize = 6;
    static constexpr QRgb kDotColor = 0xFF7F7BFF;

    TriangleIcon(int size, std::vector<double> position, QWidget* parent = nullptr);

    // The dot's top-left corner in the icon's square; music, location and global are the three
    // entries of the position, all 0 when it has fewer.
    static QPointF dotCorner(int size, const std::vector<double>& position);

    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    std::vector<double> m_position;
};

} // namespace sonorell
