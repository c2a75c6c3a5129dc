#include "common/widgets/decoration/decoration_image_cache.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace sonorell {

DecorationImageCache::DecorationImageCache()
    : m_images(kDefaultByteLimit)
{
}

DecorationImageCache& DecorationImageCache::shared()
{
    static DecorationImageCache cache;
    return cache;
}

DecorationImageCache::SizeKey DecorationImageCache::sizeKey(QSizeF size)
{
    return { std::llround(size.width() * 100), std::llround(size.height() * 100) };
}

std::optional<DecorationImageCache::Entry> DecorationImageCache::find(
    const BoxDecoration& decoration, SizeKey size)
{
    const Entry* entry = m_images.object(Key { decoration, size });
    if (entry == nullptr) {
        return std::nullopt;
    }
    return *entry;
}

void DecorationImageCache::insert(const BoxDecoration& decoration, SizeKey size, const Entry& entry)
{
    m_images.insert(Key { decoration, size }, new Entry(entry), std::max<qsizetype>(entry.layer.bytes(), 1));
}

qreal DecorationImageCache::pixelRatio() const
{
    if (m_pixelRatioOverride) {
        return *m_pixelRatioOverride;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

} // namespace sonorell
