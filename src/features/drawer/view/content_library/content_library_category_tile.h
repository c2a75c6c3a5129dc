#pragma once

#include "features/drawer/view/content_library/content_library_category.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace sonorell {

// One category of the content library: its gradient, icon, label and item count on a rounded
// card; a tap opens the category's list.
class ContentLibraryCategoryTile : public QWidget {
    Q_OBJECT

public:
    static constexpr double kRadius = 10;
    static constexpr int kInset = 14;

    ContentLibraryCategoryTile(
        ContentLibraryCategory category, int count, std::function<void()> onTap, QWidget* parent = nullptr);

    ContentLibraryCategory category() const { return m_category; }
    int count() const { return m_count; }
    // "1 Asset", or the count and " Assets".
    static QString countText(int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ContentLibraryCategory m_category;
    int m_count;
    QImage m_icon;
    std::function<void()> m_onTap;
};

} // namespace sonorell
