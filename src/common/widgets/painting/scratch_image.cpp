/*
 * Lends pixel memory to short-lived premultiplied images and takes it back when they go. The
 * constructor moves a buffer out of one static list, grows it if it is too small and lays a
 * cleared QImage over it; the destructor moves the buffer back. A buffer is thus either in the
 * list or owned by one ScratchImage. The list has no lock, so everything here has to run on one
 * thread.
 */
#include "common/widgets/painting/scratch_image.h"

#include <algorithm>

namespace sonorell {

namespace {

std::vector<std::unique_ptr<std::vector<uchar>>>& freeBuffers()
{
    static std::vector<std::unique_ptr<std::vector<uchar>>> buffers;
    return buffers;
}

} // namespace

ScratchImage::ScratchImage(QSize size)
{
    const qsizetype bytes
        = static_cast<qsizetype>(std::max(size.width(), 0)) * 4 * std::max(size.height(), 0);
    auto& buffers = freeBuffers();
    // The smallest free buffer that holds the image; else the largest one, grown. An image too
    // large to keep takes none of them.
    auto best = buffers.end();
    for (auto it = buffers.begin(); it != buffers.end() && bytes <= kLargestKept; ++it) {
        const auto have = static_cast<qsizetype>((*it)->size());
        if (best == buffers.end()) {
            best = it;
            continue;
        }
        const auto bestHave = static_cast<qsizetype>((*best)->size());
        // With 300 bytes wanted and buffers of 100, 500 and 400 free, the choice goes from 100 to
        // 500 to 400.
        if ((have >= bytes && (bestHave < bytes || have < bestHave))
            || (bestHave < bytes && have > bestHave)) {
            best = it;
        }
    }
    if (best != buffers.end()) {
        m_buffer = std::move(*best);
        buffers.erase(best);
    } else {
        m_buffer = std::make_unique<std::vector<uchar>>();
    }
    if (static_cast<qsizetype>(m_buffer->size()) < bytes) {
        m_buffer->resize(static_cast<size_t>(bytes));
    }
    // An empty size leaves the image null, though a buffer is still held.
    if (bytes > 0) {
        m_image = QImage(m_buffer->data(), size.width(), size.height(),
            static_cast<qsizetype>(size.width()) * 4, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
}

ScratchImage::~ScratchImage()
{
    // The image only points into the buffer, so it goes before the buffer is lent again or freed.
    m_image = QImage();
    if (static_cast<qsizetype>(m_buffer->size()) > kLargestKept) {
        return;
    }
    auto& buffers = freeBuffers();
    buffers.push_back(std::move(m_buffer));
    if (buffers.size() > kMostKept) {
        const auto smallest = std::min_element(buffers.begin(), buffers.end(),
            [](const auto& a, const auto& b) { return a->size() < b->size(); });
        buffers.erase(smallest);
    }
}

qsizetype ScratchImage::keptBytes()
{
    qsizetype bytes = 0;
    for (const auto& buffer : freeBuffers()) {
        bytes += static_cast<qsizetype>(buffer->size());
    }
    return bytes;
}

} // namespace sonorell
