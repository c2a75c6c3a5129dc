#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace sonorell {

// What the soundboard paints beneath everything: the background gradient over an opaque colour
// where the gradient is not opaque, and a skin's picture, if it has one, scaled to cover the box
// at its opacity. With a picture, gradient and picture are composed into one image per size, pixel
// ratio, picture, opacity and colours, and a paint copies from it what its region needs: scaling a
// picture the size of the window on every paint took several frames at a high pixel ratio. Without
// one, the gradient is filled row by row as before, and nothing is kept.
class SoundboardBackdrop {
public:
    void paint(QPainter& painter, const QRect& box, const QImage& picture, double opacity);

    // The composed image kept for the last paint with a picture; null without one.
    const QImage& composed() const { return m_composed; }

    // Paints it all the plain way, as composing does.
    static void paintPlain(QPainter& painter, const QRect& box, const QImage& picture, double opacity);

private:
    QImage m_composed;
    QByteArray m_key;
};

} // namespace sonorell
