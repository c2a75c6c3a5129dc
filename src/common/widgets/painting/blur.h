#pragma once

#include <QBrush>
#include <QByteArray>
#include <QCache>
#include <QColor>
#include <QImage>
#include <QRegion>

class QPainter;
class QPainterPath;
class QWidget;

#include <atomic>
#include <functional>

namespace sonorell {

// The one blur of the UI: a blur radius b becomes the Gaussian sigma 0.57735 * b + 0.5, and no
// blur at all for b <= 0.
double blurSigma(double blurRadius);

// Blurs the image in place with a separable Gaussian of the given sigma in pixels, the kernel
// reaching to 3 sigma; pixels beyond the edges count as transparent. An opacity image
// (Format_Alpha8) is blurred as it is; any other is converted to premultiplied ARGB first, so
// colours do not bleed from transparent pixels.
void blurImage(QImage& image, double sigma);

// What the widget shows now, children included, blurred with the sigma in logical pixels.
QImage blurredGrab(QWidget* widget, double sigma);

// Fills the path with the brush (a gradient in logical coordinates) and blurs the result with
// the sigma in logical pixels (scaled with the painter's transform, as the device sees it), then
// draws it through the painter's clip. The blurred image comes from BlurredShapeCache when the
// same shape was blurred before at the same place within a device pixel. `hidden` (device pixels)
// is painted over opaquely afterwards, so a large shadow may leave it out.
void fillPathBlurred(QPainter& painter, const QPainterPath& path, const QBrush& brush, double sigma,
    const QRegion& hidden = QRegion());

// The blurred shapes of fillPathBlurred, each keyed by the shape in the pixels of its image, the
// brush, the sigma and the image's size: a shadow painted again, here or one whole pixel away,
// is only composed, exactly as it was drawn. A shape of one colour is kept as its opacity alone
// (Format_Alpha8), coloured as it is composed. Bounded by bytes, least recently used first out; an
// image larger than the bound is never kept. Kept for the UI thread: a shape drawn on another
// thread (a layer drawn ahead) is blurred anew there and not kept.
class BlurredShapeCache {
public:
    static constexpr qsizetype kDefaultByteLimit = 16 * 1024 * 1024;

    static BlurredShapeCache& shared();

    // The image under the key, made by `blur` and kept when absent.
    QImage get(const QByteArray& key, const std::function<QImage()>& blur);

    // While one lives, images are made but not kept (those kept are still handed out): a shape
    // drawn into a layer that is kept itself would be kept twice.
    class NotKeeping {
    public:
        NotKeeping() { ++shared().m_notKeeping; }
        ~NotKeeping() { --shared().m_notKeeping; }
        NotKeeping(const NotKeeping&) = delete;
        NotKeeping& operator=(const NotKeeping&) = delete;
    };
    bool keeping() const;

    qsizetype bytes() const { return m_images.totalCost(); }
    qsizetype byteLimit() const { return m_images.maxCost(); }
    void setByteLimit(qsizetype bytes) { m_images.setMaxCost(bytes); }
    void clear() { m_images.clear(); }
    // How many images were blurred since the process started, on any thread.
    qint64 blurCount() const { return m_blurCount.load(); }

private:
    BlurredShapeCache();

    static bool onOwnThread();

    QCache<QByteArray, QImage> m_images;
    std::atomic<qint64> m_blurCount = 0;
    int m_notKeeping = 0;
};

} // namespace sonorell
