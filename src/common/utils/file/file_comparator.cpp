/*
 * Orders two paths by file kind first and by a piece of their names second.
 */
#include "common/utils/file/file_comparator.h"

#include "common/utils/file/file_extension.h"

namespace sonorell {

namespace {

QString sortPiece(const QString& path)
{
    const QString stem = fileBaseNameWithoutExtension(path);
    // Without a "." lastIndexOf gives -1 and mid(0) keeps the whole stem; "a.b.srasset" sorts by
    // "b".
    return stem.mid(stem.lastIndexOf(QLatin1Char('.')) + 1);
}

int compareTexts(const QString& a, const QString& b)
{
    const int result = QString::compare(a, b, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

int srcontainerSubFolderSorter(const QString& first, const QString& second)
{
    const bool firstIsAsset = fileExtension(first).toLower() == QLatin1String(".srasset");
    const bool secondIsAsset = fileExtension(second).toLower() == QLatin1String(".srasset");
    if (firstIsAsset != secondIsAsset) {
        return firstIsAsset ? -1 : 1;
    }
    // Reached only when both paths are in the same group.
    return compareTexts(sortPiece(first), sortPiece(second));
}

} // namespace sonorell
