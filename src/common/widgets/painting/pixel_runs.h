#pragma once

#include <cstdint>
#include <cstring>

namespace sonorell {

// Scans of a row of pixels (one byte of opacity, or four of colour) for where a run of one value
// ends. Painted rows are mostly long runs (transparent margins, the inside of a filled shape), so
// eight bytes are compared at a time.
template <typename Pixel> struct PixelRuns {
    using Word = std::uint64_t;
    static constexpr int kPerWord = static_cast<int>(sizeof(Word) / sizeof(Pixel));
    static_assert(kPerWord >= 1 && sizeof(Word) % sizeof(Pixel) == 0);

    static Word repeated(Pixel value)
    {
        Pixel pixels[kPerWord];
        for (Pixel& pixel : pixels) {
            pixel = value;
        }
        Word word;
        std::memcpy(&word, pixels, sizeof word);
        return word;
    }

    // The first index in [from, to) whose pixel is not `value`, or `to`.
    static int end(const Pixel* row, int from, int to, Pixel value)
    {
        const Word pattern = repeated(value);
        int x = from;
        for (; x + kPerWord <= to; x += kPerWord) {
            Word word;
            std::memcpy(&word, row + x, sizeof word);
            if (word != pattern) {
                break;
            }
        }
        while (x < to && row[x] == value) {
            ++x;
        }
        return x;
    }

    // One past the last index in [from, to) whose pixel is not `value`, or `from`.
    static int start(const Pixel* row, int from, int to, Pixel value)
    {
        const Word pattern = repeated(value);
        int x = to;
        for (; x - kPerWord >= from; x -= kPerWord) {
            Word word;
            std::memcpy(&word, row + x - kPerWord, sizeof word);
            if (word != pattern) {
                break;
            }
        }
        while (x > from && row[x - 1] == value) {
            --x;
        }
        return x;
    }
};

} // namespace sonorell
