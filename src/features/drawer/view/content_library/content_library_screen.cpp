/*
 * Shows the library's dialog, which starts with a loading indicator and swaps in a grid of
 * category tiles once the aliases have been read. The constructor builds the fixed parts and then
 * starts the reads as detached coroutines: the aliases, and for developers also the size of the
 * content folder, summed on a background thread. Either read may finish after the dialog has
 * closed, so each checks that the screen still exists before touching it. A tap on a tile pushes
 * the list screen of its category.
 */
#include "features/drawer/view/content_library/content_library_screen.h"

#include "common/repositories/alias/i_alias_repository.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/content_library/content_library_asset_list_screen.h"
#include "features/drawer/view/content_library/content_library_category_tile.h"
#include "core/navigation/i_navigator.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace sonorell {

namespace {

// Two tiles a row; a tile's height follows the height the grid is given.
class TileGrid final : public QScrollArea {
public:
    TileGrid()
    {
        setObjectName(QString::fromLatin1(ContentLibraryScreen::kGridKey));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }")
            + AppScrollBehavior::thinScrollBarStyle());
        viewport()->setAutoFillBackground(false);
        // The gaps between the tiles show the dialog's surface. A translucent inner widget would
        // let the page below the dialog show through them, unblurred.
        auto* inner = new QWidget();
        inner->setAutoFillBackground(false);
        setWidget(inner);
    }

    // Takes the tile in as a child of the inner widget, which from then on deletes it, and lays
    // out all tiles again.
    void addTile(ContentLibraryCategoryTile* tile)
    {
        tile->setParent(widget());
        m_tiles << tile;
        place();
    }

    const QList<ContentLibraryCategoryTile*>& tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        place();
    }

private:
    // Computes every position afresh from the viewport's size, so it can run after each added tile
    // and each resize. A viewport 510 wide gives two columns of 250, the second starting at 260.
    void place()
    {
        const int width = viewport()->width();
        const int tileHeight = ContentLibraryScreen::tileHeight(viewport()->height());
        const int tileWidth = std::max(0, (width - ContentLibraryScreen::kColumnGap) / 2);
        // Rounds up, so that an odd last tile gets a row of its own: 7 tiles need 4 rows.
        const int rows = static_cast<int>((m_tiles.size() + 1) / 2);
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int row = i / 2;
            const int column = i % 2;
            m_tiles[i]->setGeometry(column * (tileWidth + ContentLibraryScreen::kColumnGap),
                row * (tileHeight + ContentLibraryScreen::kRowGap), tileWidth, tileHeight);
            // Changing a widget's parent hides it, so a newly added tile has to be shown
            // explicitly.
            m_tiles[i]->show();
        }
        // The fixed size is what the scroll area scrolls over. Without tiles the gap term is -15,
        // which the lower bound turns into 0.
        widget()->setFixedSize(
            width, std::max(0, rows * tileHeight + (rows - 1) * ContentLibraryScreen::kRowGap));
    }

    QList<ContentLibraryCategoryTile*> m_tiles;
};

} // namespace

// The repository is fetched through m_scope because the parameter has been moved from by then;
// this relies on m_scope being declared before m_aliases.
ContentLibraryScreen::ContentLibraryScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_aliases(m_scope->get<IAliasRepository>())
{
    setObjectName(QStringLiteral("content_library_screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(0);
    column->addWidget(new DialogTitle(QString::fromLatin1(kTitle), {}, false));
    m_area = new QStackedWidget();
    // The first page added to a stacked widget is the current one, so the indicator shows until
    // showGrid switches pages.
    m_area->addWidget(new LoadingIndicator());
    column->addWidget(m_area, 1);
    if (Util::isDeveloper()) {
        m_size = dialogText(QString::fromLatin1(kCalculating), 14, QFont::Normal);
        m_size->setObjectName(QStringLiteral("content_library_size_text"));
        column->addSpacing(12);
        column->addWidget(m_size);
        // Started after m_size is set, as loadSize writes its result into that label.
        startDetached(loadSize());
    }
    column->addSpacing(24);
    auto* close = new GradientElevatedButton(
        {}, QStringLiteral("Close"), [this] { PopupDialogLayout::closeRouteOf(this); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    column->addSpacing(26);
    // Started once m_area exists, since showGrid adds its page there.
    startDetached(loadAliases());
}

QCoro::Task<void> ContentLibraryScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto* screen = new ContentLibraryScreen(scope);
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

qint64 ContentLibraryScreen::calculateContentFolderSize(const QString& contentFolder)
{
    // A path that names a file instead of a folder gives 0 as well.
    if (contentFolder.isEmpty() || !QFileInfo(contentFolder).isDir()) {
        return 0;
    }
    qint64 total = 0;
    // Without FollowSymlinks the walk never enters a linked folder; linked files are skipped too.
    QDirIterator files(contentFolder,
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        const QFileInfo info = files.fileInfo();
        // The walk lists folders too, and they carry no size of their own here. The link test is
        // needed because isFile is also true for a link to a file.
        if (info.isSymLink() || !info.isFile()) {
            continue;
        }
        total += info.size();
    }
    return total;
}

QString ContentLibraryScreen::sizeLine(qint64 bytes)
{
    // Counts 1024 * 1024 bytes as one MB, so 1572864 bytes read as "1.50 MB".
    return QStringLiteral("Total Content Folder Size: ")
        + QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

int ContentLibraryScreen::tileHeight(int availableHeight)
{
    // The 30 equals two row gaps, so three rows fill the view exactly: 630 gives 200 a tile, and 3
    // * 200 + 30 is 630 again. Below 330 the minimum holds and the grid scrolls.
    return std::max(kMinTileHeight, (availableHeight - 30) / 3);
}

QList<ContentLibraryCategoryTile*> ContentLibraryScreen::tiles() const
{
    // Before showGrid has run m_grid is null, the cast yields null and the list is empty.
    const auto* grid = dynamic_cast<const TileGrid*>(m_grid);
    return grid ? grid->tiles() : QList<ContentLibraryCategoryTile*>();
}

QSize ContentLibraryScreen::sizeHint() const
{
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // Leaves 80 of the window's height free but asks for at least 420: a window of 900 gives 820,
    // one of 450 gives 420. Without a parent there is no window to measure.
    const int height = host ? std::max(420, host->height() - 80) : 640;
    return { 560, height };
}

void ContentLibraryScreen::paintEvent(QPaintEvent* /*event*/)
{
    paintDialogSurface(*this);
}

QCoro::Task<void> ContentLibraryScreen::loadAliases()
{
    QPointer<ContentLibraryScreen> self(this);
    // The coroutine holds its own reference, so the repository outlives the read even if the
    // screen, and m_aliases with it, is deleted meanwhile.
    std::shared_ptr<IAliasRepository> repository = m_aliases;
    std::vector<Alias> aliases = co_await repository->getAllAliases();
    if (!self) {
        co_return;
    }
    self->showGrid(aliases);
}

QCoro::Task<void> ContentLibraryScreen::loadSize()
{
    QPointer<ContentLibraryScreen> self(this);
    const QString folder = GlobalData::instance().filePaths.contentPath;
    // The worker gets a copy of the path and runs a static function, so it touches no member and
    // may go on after the screen is gone.
    const qint64 bytes = co_await QtConcurrent::run(
        &backgroundThreads(), &ContentLibraryScreen::calculateContentFolderSize, folder);
    if (!self) {
        co_return;
    }
    self->m_size->setText(sizeLine(bytes));
    Q_EMIT self->sizeKnown();
}

void ContentLibraryScreen::showGrid(const std::vector<Alias>& aliases)
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    auto* grid = new TileGrid();
    const std::array<int, 7> counts = ContentLibraryCategories::countPerCategory(aliases);
    for (ContentLibraryCategory category : ContentLibraryCategories::shown(Util::isDeveloper())) {
        // Looked up by the category's value and not by the tile's position, so hiding a category
        // can't shift the counts.
        const int count = counts.at(static_cast<std::size_t>(category));
        QPointer<ContentLibraryScreen> self(this);
        grid->addTile(new ContentLibraryCategoryTile(category, count, [self, category] {
            if (!self) {
                return;
            }
            self->m_scope->get<INavigator>()->push(
                new ContentLibraryAssetListScreen(self->m_scope, category), self->m_scope);
        }));
    }
    column->addWidget(grid, 1);
    // Set before `loaded` is emitted, so that a listener can already call grid() and tiles().
    m_grid = grid;
    m_area->addWidget(page);
    m_area->setCurrentWidget(page);
    Q_EMIT loaded();
}

} // namespace sonorell
