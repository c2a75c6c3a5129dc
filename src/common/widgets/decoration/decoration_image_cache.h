#pragma once

#include "common/widgets/decoration/box_decoration.h"
#include "common/widgets/painting/layer_image_cache.h"

#include <QCache>
#include <QImage>
#include <QSizeF>

#include <optional>
#include <utility>

namespace sonorell {

// The process-wide cache of rendered decorations, keyed by decoration value and size in
// hundredths of a logical pixel, so that equal decorations share one image and sizes that differ
// by layout noise share it too. Bounded by bytes, least recently used first out: an image still
// drawn by a painter lives on in that painter. UI thread only.
class DecorationImageCache {
public:
    static constexpr qsizetype kDefaultByteLimit = 64 * 1024 * 1024;

    struct Entry {
        // The rendered decoration, padding included, in device pixels of `size`.
        LayerImageCache::Layer layer;
        QSize size;
        double padding = 0;
    };
    using SizeKey = std::pair<qint64, qint64>;

    static DecorationImageCache& shared();

    // (round(width * 100), round(height * 100)), halves away from zero.
    static SizeKey sizeKey(QSizeF size);

    // Waits for the entry while a drawing ahead (paintAhead) keeps it.
    std::optional<Entry> find(const BoxDecoration& decoration, SizeKey size);
    // The key a drawing ahead of the entry keeps it under.
    static QByteArray aheadKey(const BoxDecoration& decoration, SizeKey size);
    // An image larger than the whole bound is not kept.
    void insert(const BoxDecoration& decoration, SizeKey size, const Entry& entry);

    qsizetype count() const { return m_images.count(); }
    qsizetype bytes() const { return m_images.totalCost(); }
    qsizetype byteLimit() const { return m_images.maxCost(); }
    void setByteLimit(qsizetype bytes) { m_images.setMaxCost(bytes); }
    void clear();

    // The pixel ratio images are rendered at: the primary screen's, unless a test fixes it.
    qreal pixelRatio() const;
    void setPixelRatioForTesting(std::optional<qreal> ratio) { m_pixelRatioOverride = ratio; }

private:
    struct Key {
        BoxDecoration decoration;
        SizeKey size;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.decoration, key.size); }

    DecorationImageCache();

    QCache<Key, Entry> m_images;
    std::optional<qreal> m_pixelRatioOverride;
};

} // namespace sonorell
