#pragma once

#include "common/models/alias/alias.h"
#include "features/drawer/view/content_library/content_library_category.h"
#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace sonorell {

class ContentLibraryCategoryTile;
class IAliasRepository;

// What content is installed: one tile per category with its count; a tap lists the category's
// items. In developer mode also the content folder's size. Only reads.
//
// The scope provides IAliasRepository and UniverseBloc.
class ContentLibraryScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "ContentLibraryScreen";
    static constexpr const char* kTitle = "Content Library";
    static constexpr const char* kGridKey = "content_library_category_grid_key";
    static constexpr const char* kCalculating = "Calculating total asset size...";
    static constexpr int kRowGap = 15;
    static constexpr int kColumnGap = 10;
    static constexpr int kMinTileHeight = 100;

    explicit ContentLibraryScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    // As a dialog a tap outside dismisses, over the window of `context`; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    // The total size in bytes of the files below the content folder, links not followed; 0 when
    // the folder does not exist. Blocks: call it off the event loop.
    static qint64 calculateContentFolderSize(const QString& contentFolder);
    // "Total Content Folder Size: " and the size in MB with two decimals.
    static QString sizeLine(qint64 bytes);
    // A tile's height for the grid's available height.
    static int tileHeight(int availableHeight);

    // Null while the aliases are read.
    QWidget* grid() const { return m_grid; }
    QList<ContentLibraryCategoryTile*> tiles() const;
    // Null outside developer mode.
    QLabel* sizeText() const { return m_size; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void loaded();
    void sizeKnown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadAliases();
    QCoro::Task<void> loadSize();
    void showGrid(const std::vector<Alias>& aliases);

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<IAliasRepository> m_aliases;
    QStackedWidget* m_area = nullptr;
    QWidget* m_grid = nullptr;
    QLabel* m_size = nullptr;
};

} // namespace sonorell
