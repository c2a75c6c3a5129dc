#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

namespace sonorell {

// A premultiplied image, transparent when made, that lives only while one layer or shadow is
// drawn, on pixel memory kept for the next one. A first paint of large layers otherwise spends
// more time having the system hand out fresh pages than drawing into them. The image must not
// outlive its ScratchImage: copy what is kept. UI thread only.
class ScratchImage {
public:
    // Buffers larger than this are handed back to the system at once.
    static constexpr qsizetype kLargestKept = 64 * 1024 * 1024;
    // How many free buffers are kept at the most.
    static constexpr size_t kMostKept = 4;

    explicit ScratchImage(QSize size);
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    QImage& image() { return m_image; }

    // The bytes the free buffers hold.
    static qsizetype keptBytes();

private:
    std::unique_ptr<std::vector<uchar>> m_buffer;
    QImage m_image;
};

} // namespace sonorell
