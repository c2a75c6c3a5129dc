#pragma once

#include "common/models/universe/universe.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace sonorell {

// One universe as a 3:1 picture card: the universe's picture (grey when locked) cut to rounded
// corners, a dark layer and the display name at the bottom left.
class UniverseTile : public QWidget {
    Q_OBJECT

public:
    static constexpr double kAspectRatio = 3.0;
    static constexpr double kRadius = 10;
    static constexpr double kShadeOpacity = 0.3;

    // `contentRoot`: the content folder the picture is looked up in.
    UniverseTile(Universe universe, bool isLocked, const QString& contentRoot, std::function<void()> onTap,
        QWidget* parent = nullptr);

    const Universe& universe() const { return m_universe; }
    bool isLocked() const { return m_isLocked; }
    // The picture read for the tile; null when the tile paints the name's gradient or nothing.
    const QImage& picture() const { return m_picture; }
    // Whether the tile paints the name's gradient in place of a picture.
    bool showsGradient() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The picture layer at the tile's size, grey when locked; kept until the size changes.
    const QImage& pictureLayer(QSize size);

    Universe m_universe;
    bool m_isLocked;
    QImage m_picture;
    QImage m_layer;
    std::function<void()> m_onTap;
};

} // namespace sonorell
