#include "common/widgets/painting/paint_memory.h"

#include <QByteArray>

#include <array>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace sonorell {

namespace {

// From this many bytes on, kept pixels take their memory straight from the system.
constexpr size_t kMappedPaintBytes = 2 * 1024 * 1024;

#ifdef Q_OS_LINUX

constexpr std::uintptr_t kHugePageSize = 2 * 1024 * 1024;

// Memory of the length (whole pages) starting on a huge-page boundary, so that every whole 2 MiB
// of it can be a huge page; the rest stays in small pages. Null when the system refuses.
void* mapHugePageAligned(size_t length)
{
    const size_t reserved = length + kHugePageSize;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (first + kHugePageSize - 1) & ~(kHugePageSize - 1);
    if (start > first) {
        munmap(mapped, start - first);
    }
    const std::uintptr_t end = start + length;
    if (first + reserved > end) {
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    }
    // Only advice: where the system keeps huge pages off, the memory works in small ones.
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

#endif

// Lines laid out as QImage lays out its own.
qsizetype bytesPerLineOf(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    return ((qsizetype(size.width()) * depth + 31) / 32) * 4;
}

} // namespace

std::shared_ptr<uchar> newPaintMemory(size_t bytes)
{
#ifdef Q_OS_LINUX
    if (bytes >= kMappedPaintBytes) {
        const size_t length = (bytes + 4095) / 4096 * 4096;
        if (void* memory = mapHugePageAligned(length)) {
            return std::shared_ptr<uchar>(
                static_cast<uchar*>(memory), [length](uchar* start) { munmap(start, length); });
        }
    }
#endif
    return std::shared_ptr<uchar>(new uchar[bytes], std::default_delete<uchar[]>());
}

QImage imageOverMemory(const std::shared_ptr<uchar>& memory, size_t offset, QSize size,
    qsizetype bytesPerLine, QImage::Format format)
{
    return QImage(
        memory.get() + offset, size.width(), size.height(), bytesPerLine, format,
        [](void* owner) { delete static_cast<std::shared_ptr<uchar>*>(owner); },
        new std::shared_ptr<uchar>(memory));
}

QImage newPaintImage(QSize size, QImage::Format format)
{
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() <= 0) {
        return QImage(size, format);
    }
    const qsizetype bytesPerLine = bytesPerLineOf(size, format);
    if (static_cast<size_t>(bytesPerLine * size.height()) < kMappedPaintBytes) {
        return QImage(size, format);
    }
    return imageOverMemory(
        newPaintMemory(static_cast<size_t>(bytesPerLine * size.height())), 0, size, bytesPerLine, format);
}

struct ScratchImage::Block {
    std::shared_ptr<uchar> memory;
    size_t bytes = 0;
    bool held = false;
    // What the memory was last left holding (see leaveAs); empty when nothing is known of it.
    QByteArray leftAs;
    QSize leftSize;
    QImage::Format leftFormat = QImage::Format_Invalid;
};

ScratchImage::ScratchImage(Use use)
    : m_use(use)
{
}

ScratchImage::~ScratchImage()
{
    if (m_block != nullptr) {
        m_block->held = false;
    }
}

ScratchImage::Block& ScratchImage::block() const
{
    // One block per use and thread: layers are drawn ahead on several threads, and a layer's
    // drawing blurs shapes through masks of their own.
    thread_local std::array<Block, 3> blocks;
    return blocks[static_cast<size_t>(m_use)];
}

QImage ScratchImage::image(QSize size, QImage::Format format)
{
    Block& block = this->block();
    if (m_block != nullptr || block.held || size.isEmpty()) {
        return QImage(size, format);
    }
    const qsizetype bytesPerLine = bytesPerLineOf(size, format);
    const auto needed = static_cast<size_t>(bytesPerLine * size.height());
    if (block.bytes < needed) {
        block.memory.reset();
        // Masks grow a little at a time through a paint: the heap hands the next one back what the
        // last one freed, where memory straight from the system would be fresh pages each time.
        block.memory = m_use != Use::shadowMask
            ? newPaintMemory(needed)
            : std::shared_ptr<uchar>(new uchar[needed], std::default_delete<uchar[]>());
        block.bytes = needed;
    }
    block.held = true;
    block.leftAs.clear();
    block.leftSize = size;
    block.leftFormat = format;
    m_block = &block;
    return QImage(block.memory.get(), size.width(), size.height(), bytesPerLine, format);
}

QImage ScratchImage::imageLeftAs(const QByteArray& tag, QSize size, QImage::Format format)
{
    Block& block = this->block();
    if (m_block != nullptr || block.held || tag.isEmpty() || block.leftAs != tag || block.leftSize != size
        || block.leftFormat != format) {
        return QImage();
    }
    block.held = true;
    m_block = &block;
    return QImage(block.memory.get(), size.width(), size.height(), bytesPerLineOf(size, format), format);
}

void ScratchImage::leaveAs(const QByteArray& tag)
{
    if (m_block != nullptr) {
        m_block->leftAs = tag;
    }
}

} // namespace sonorell
