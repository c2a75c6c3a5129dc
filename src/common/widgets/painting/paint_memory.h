#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>

namespace sonorell {

// Memory for pixels that are kept, freed with its last owner (see newPaintImage).
std::shared_ptr<uchar> newPaintMemory(size_t bytes);

// An image over the memory from the offset on, keeping the memory alive while it or a copy lives.
QImage imageOverMemory(const std::shared_ptr<uchar>& memory, size_t offset, QSize size,
    qsizetype bytesPerLine, QImage::Format format);

// A new image of the size and format for drawing into and keeping, its pixels not yet set. On a
// first paint the memory of kept images is fresh, and the system hands it out page by page as it
// is first touched, which can cost more than the drawing itself: a large image takes its memory
// straight from the system, in huge pages where the system offers them (one fault per 2 MiB
// instead of one per 4 KiB). Short-lived images are better left to the heap, which reuses memory.
QImage newPaintImage(QSize size, QImage::Format format);

// An image drawn on, used and dropped (a layer's canvas before its painted part is kept, a
// shadow's mask) over memory this thread keeps for that use and hands out again, so that it costs
// no fresh pages. Held while this lives: the memory goes to one image at a time, and an image
// wanted meanwhile for the same use gets memory of its own.
class ScratchImage {
public:
    enum class Use { layerCanvas, shadowMask, outlineCoverage };

    explicit ScratchImage(Use use);
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    // An image of the size and format, its pixels not yet set; valid while this lives.
    QImage image(QSize size, QImage::Format format);

    // The image this use's memory was last left holding under the tag (see leaveAs), its pixels as
    // they were left, when nothing has used the memory since; null otherwise. Held as image() is.
    // A drawing that repeats a shape (two shadows of one outline) then draws it once.
    QImage imageLeftAs(const QByteArray& tag, QSize size, QImage::Format format);
    // Says that the image held now is finished and what it holds, so that imageLeftAs can hand it
    // out again; its pixels must not change after this.
    void leaveAs(const QByteArray& tag);

private:
    struct Block;
    Block& block() const;
    Block* m_block = nullptr;
    const Use m_use;
};

} // namespace sonorell
