/*
 * Keeps its helpers local to one translation unit, most through the unnamed namespace and describe
 * through static.
 */
#include <QString>

namespace sonorell {
namespace {

QString trace(const QString& text)
{
    return text;
}

template <typename T> QString textOrNull(const T* value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

struct Row {
    int count(int) const { return 0; }
};

} // namespace

static int describe(int value)
{
    return value;
}

} // namespace sonorell
