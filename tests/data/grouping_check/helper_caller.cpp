/*
 * Calls helpers by plain name, with a template argument and with a namespace in front, next to
 * member and static calls on Widget that share the name describe.
 */
#include <QString>

namespace sonorell {

struct Widget {
    int describe(int value) const { return value; }
    static int label(int value) { return value; }
};

QString traceTwice(const QString& text)
{
    return trace(text) + trace(text);
}

QString firstText(const int* value)
{
    return textOrNull<int>(value);
}

int plainCall(int value)
{
    return sonorell::describe(value);
}

int members(const Widget& widget, const Widget* pointer)
{
    return widget.describe(1) + pointer->describe(2) + Widget::label(3);
}

} // namespace sonorell
