#pragma once

#include <QCache>
#include <QImage>

#include <functional>

namespace sonorell {

// A process-wide cache of the pair of shadow images a slider shape draws below and above its
// moving part. Bounded by bytes, least recently used first out, as the decoration's cache is: a
// track gets new images for every width a window is resized through. UI thread only.
template <typename Key> class ShadowImageCache {
public:
    static constexpr qsizetype kDefaultByteLimit = 16 * 1024 * 1024;

    struct Images {
        QImage outer;
        QImage inner;
    };

    ShadowImageCache()
        : m_images(kDefaultByteLimit)
    {
    }

    // The images for the key, built and kept when absent. A pair larger than the whole bound is
    // handed out but not kept.
    Images get(const Key& key, const std::function<Images()>& build)
    {
        if (const Images* found = m_images.object(key)) {
            return *found;
        }
        Images built = build();
        const qsizetype cost = built.outer.sizeInBytes() + built.inner.sizeInBytes();
        m_images.insert(key, new Images(built), cost);
        return built;
    }

    bool contains(const Key& key) const { return m_images.contains(key); }
    qsizetype count() const { return m_images.count(); }
    qsizetype bytes() const { return m_images.totalCost(); }
    void setByteLimit(qsizetype bytes) { m_images.setMaxCost(bytes); }
    void clear() { m_images.clear(); }

private:
    QCache<Key, Images> m_images;
};

} // namespace sonorell
