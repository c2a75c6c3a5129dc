/*
 * Stores rendered decorations and hands out copies of their entries. A lookup that misses first
 * settles a drawing ahead under the matching key, then looks again, so the caller renders only if
 * that brought nothing. Each insertion is charged by the bytes of its layer.
 */
#include "common/widgets/decoration/decoration_image_cache.h"

#include "common/widgets/painting/paint_ahead.h"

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
    // 100.004 by 50 gives (10000, 5000), the same key as exactly 100 by 50.
    return { std::llround(size.width() * 100), std::llround(size.height() * 100) };
}

std::optional<DecorationImageCache::Entry> DecorationImageCache::find(
    const BoxDecoration& decoration, SizeKey size)
{
    const Key key { decoration, size };
    if (!m_images.contains(key)) {
        settlePaintAhead(aheadKey(decoration, size), [&] { return m_images.contains(key); });
    }
    const Entry* entry = m_images.object(key);
    if (entry == nullptr) {
        return std::nullopt;
    }
    // Copied, because a later insertion may evict and delete the cached object.
    return *entry;
}

QByteArray DecorationImageCache::aheadKey(const BoxDecoration& decoration, SizeKey size)
{
    // Only says which drawing to wait for: two decorations sharing it cost a longer wait, no more.
    return QByteArrayLiteral("decoration ") + QByteArray::number(qHashMulti(0, decoration, size));
}

void DecorationImageCache::clear()
{
    // Comes first, so that images kept by drawings still under way are dropped too.
    finishPaintAhead();
    m_images.clear();
}

void DecorationImageCache::insert(const BoxDecoration& decoration, SizeKey size, const Entry& entry)
{
    // The cache owns the new entry and deletes it at once if it exceeds the limit. The cost is at
    // least 1, so empty layers count as well.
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
