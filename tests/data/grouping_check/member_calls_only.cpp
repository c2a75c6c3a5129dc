#include <QString>

namespace sonorell {

struct Widget {
    int describe(int value) const { return value; }
};

int members(const Widget& widget, const Widget* pointer)
{
    // describe(3) in a comment is no call.
    return widget.describe(1) + pointer->describe(2) + std::describe(4);
}

} // namespace sonorell
