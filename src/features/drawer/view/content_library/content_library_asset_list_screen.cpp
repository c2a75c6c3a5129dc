/*
 * Loads the aliases once, keeps those of one category and lists them under a search field. The
 * constructor shows a loading page and starts the load, which then switches to the empty text or
 * builds the list page. Each change of the search text filters the kept aliases again and works
 * out a position and height for every row. Only rows near the visible part become widgets, so
 * heights must be known before the widgets exist.
 */
#include "features/drawer/view/content_library/content_library_asset_list_screen.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "features/drawer/view/clear_scroll_area.h"
#include "common/widgets/alias/alias_item_text_list_builder.h"
#include "common/widgets/alias/alias_model_widget.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>

namespace sonorell {

namespace {

constexpr int kGroupGap = 20;
constexpr int kMusicGap = 12;
constexpr int kEndGap = 24;
constexpr int kRowPadding = 4;
constexpr int kDividerHeight = 8;

QLabel* centredText(const QString& text)
{
    return dialogText(text, 16, QFont::Normal);
}

// Shared by the header label and the height calculation in rebuildList, so the reserved height
// fits the text.
QFont groupHeaderFont()
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(18);
    font.setBold(true);
    return font;
}

// A group's name and count over its divider.
QWidget* groupHeader(const QString& text)
{
    auto* header = new QWidget();
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* label = new QLabel(text);
    label->setFont(groupHeaderFont());
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    column->addWidget(label);
    auto* line = new QWidget();
    line->setFixedHeight(kDividerHeight);
    auto* inner = new QFrame(line);
    // The strip has no layout, so the line gets a fixed, oversized width and is clipped to the
    // strip. It sits 4 pixels down in the 8 pixel strip.
    inner->setGeometry(0, kDividerHeight / 2, 10000, 1);
    inner->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 61);"));
    column->addWidget(line);
    return header;
}

// The padding above and below is counted in RowHeights::of too; change both together or rows get
// squeezed.
QWidget* paddedRow(QWidget* row)
{
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, kRowPadding, 0, kRowPadding);
    layout->addWidget(row);
    return holder;
}

// The list's rows, made only while they are in view or near it: a library of thousands of items
// would otherwise build thousands of widgets on every keystroke in the search field.
class LazyRows final : public QWidget {
public:
    // Position and height are in pixels from the top of the whole list. Entries must be in
    // top-to-bottom order, since place() does a binary search on them. `make` returns a new widget
    // without a parent, which LazyRows then owns.
    struct Entry {
        int top = 0;
        int height = 0;
        std::function<QWidget*()> make;
    };

    explicit LazyRows(QScrollArea* area)
        : m_area(area)
    {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
        area->viewport()->installEventFilter(this);
    }

    void setEntries(std::vector<Entry> entries, int totalHeight)
    {
        // The made widgets are keyed by index into the old entries, so they must go before the new
        // entries arrive, or an old row would be shown for a new index.
        for (const auto& [index, widget] : m_made) {
            delete widget;
        }
        m_made.clear();
        m_entries = std::move(entries);
        // The minimum height gives the scroll area its range, although most rows have no widget.
        setMinimumHeight(totalHeight);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // The filter sees the event before the viewport handles it, so placing waits for the
            // next turn of the event loop, when the scroll area has had time to adjust. Passing
            // `this` cancels the call if the list is destroyed first.
            QTimer::singleShot(0, this, [this] { place(); });
        }
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Rows are positioned by hand, without a layout, so a new width reaches them only through
        // place().
        place();
    }

private:
    // Makes the rows within a screen's height of the view and drops the others.
    void place()
    {
        // With a view 600 high scrolled to 1000, rows touching 400 to 2200 are kept: one screen
        // above, the visible one and one below. The minimum of 1 keeps the range from collapsing
        // before the viewport has a height.
        const int viewHeight = std::max(m_area->viewport()->height(), 1);
        const int from = m_area->verticalScrollBar()->value() - viewHeight;
        const int to = m_area->verticalScrollBar()->value() + 2 * viewHeight;
        // Finds the first row whose bottom edge reaches `from`. With `from` at 400, a row at 300
        // of height 50 is skipped, while one at 380 of height 50 is kept.
        const auto first = std::lower_bound(m_entries.begin(), m_entries.end(), from,
            [](const Entry& entry, int y) { return entry.top + entry.height < y; });
        std::map<std::size_t, QWidget*> kept;
        for (auto it = first; it != m_entries.end() && it->top <= to; ++it) {
            const auto index = static_cast<std::size_t>(it - m_entries.begin());
            QWidget* widget = nullptr;
            if (const auto made = m_made.find(index); made != m_made.end()) {
                widget = made->second;
                // Reused widgets leave m_made, so what remains there after the loop is out of
                // range and can be deleted.
                m_made.erase(made);
            } else {
                widget = it->make();
                widget->setParent(this);
            }
            widget->setGeometry(0, it->top, width(), it->height);
            // A widget given a parent stays hidden until shown explicitly.
            widget->show();
            kept.emplace(index, widget);
        }
        for (const auto& [index, widget] : m_made) {
            delete widget;
        }
        m_made = std::move(kept);
    }

    QScrollArea* m_area;
    std::vector<Entry> m_entries;
    std::map<std::size_t, QWidget*> m_made;
};

// The height of an alias's row: the text lines it shows decide it, so one sample row per set of
// line sizes is measured.
class RowHeights {
public:
    // The line sizes form the cache key: lines of 16 and 12 pixels give "16,12,". The first alias
    // with a given key is measured on a sample widget that is never shown; later ones reuse the
    // height. A sample 44 high gives 44 + 2 * 4 = 52.
    int of(const Alias& alias)
    {
        QString key;
        for (const AliasTextLine& line : m_texts.getTextList(alias.aliasModel())) {
            key += QString::number(line.pixelSize) + QLatin1Char(',');
        }
        const auto found = m_heights.constFind(key);
        if (found != m_heights.constEnd()) {
            return *found;
        }
        AliasWidget sample(alias);
        const int height = sample.sizeHint().height() + 2 * kRowPadding;
        m_heights.insert(key, height);
        return height;
    }

private:
    AliasItemTextListBuilder m_texts;
    QHash<QString, int> m_heights;
};

} // namespace

ContentLibraryAssetListScreen::ContentLibraryAssetListScreen(
    std::shared_ptr<const AppScope> scope, ContentLibraryCategory category, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_category(category)
    , m_repository(m_scope->get<IAliasRepository>())
    , m_universeBloc(m_scope->get<UniverseBloc>())
{
    setObjectName(QStringLiteral("content_library_asset_list_screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(0);
    column->addWidget(new DialogTitle(
        ContentLibraryCategories::label(category), QString::fromLatin1(kCloseButtonKey), true));

    m_stack = new QStackedWidget();
    m_loading = new LoadingIndicator();
    m_empty = centredText(QStringLiteral("No ") + ContentLibraryCategories::label(category)
        + QStringLiteral(" assets installed."));
    // The first page added to a QStackedWidget becomes the current one, so the loading indicator
    // shows until the load finishes.
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_empty);
    column->addWidget(m_stack, 1);
    // Must come last: the coroutine runs at once up to its first suspension and uses the stack and
    // the pages made above.
    startDetached(loadAliases());
}

QWidget* ContentLibraryAssetListScreen::body() const
{
    return m_stack->currentWidget();
}

QStringList ContentLibraryAssetListScreen::listedLines() const
{
    return m_lines;
}

QSize ContentLibraryAssetListScreen::sizeHint() const
{
    return { 640, 720 };
}

void ContentLibraryAssetListScreen::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

std::vector<Universe> ContentLibraryAssetListScreen::universeList() const
{
    // Gives an empty list while the universes are not loaded. The state is read at each rebuild,
    // so universes arriving later show up at the next change of the search text.
    const UniverseLoadedState* loaded = loadedUniverses(m_universeBloc->state());
    return loaded && loaded->universes ? *loaded->universes : std::vector<Universe>();
}

QCoro::Task<void> ContentLibraryAssetListScreen::loadAliases()
{
    QPointer<ContentLibraryAssetListScreen> self(this);
    // The local copy keeps the repository alive during the wait even if the screen is destroyed
    // meanwhile. After the wait, members are reached only through `self`, once it has been
    // checked.
    std::shared_ptr<IAliasRepository> repository = m_repository;
    std::vector<Alias> all = co_await repository->getAllAliases();
    if (!self) {
        co_return;
    }
    std::vector<Alias> matching;
    for (const Alias& alias : all) {
        if (ContentLibraryCategories::matches(self->m_category, alias)) {
            matching.push_back(alias);
        }
    }
    // Set even when nothing matched, so aliases() can tell "read but empty" from "still loading".
    self->m_matching = std::move(matching);
    if (self->m_matching->empty()) {
        self->m_stack->setCurrentWidget(self->m_empty);
        Q_EMIT self->rebuilt();
        co_return;
    }
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    self->m_search = new QLineEdit();
    self->m_search->setObjectName(QString::fromLatin1(kSearchFieldKey));
    self->m_search->setPlaceholderText(QStringLiteral("Search..."));
    self->m_search->addAction(AppIcons::glyphIcon(QStringLiteral("search"), MainColors::ultraLight, 20),
        QLineEdit::LeadingPosition);
    self->m_search->setStyleSheet(QStringLiteral(
        "QLineEdit { background: %1; color: white; border: none; border-radius: 12px; padding: 10px; }")
                                      .arg(MainColors::middle1.name()));
    // Filtering starts from m_matching each time, not from the previous result, so deleting
    // characters brings rows back.
    connect(self->m_search, &QLineEdit::textChanged, self, [raw = self.data()](const QString& text) {
        raw->m_searchText = text;
        raw->rebuildList();
    });
    column->addWidget(self->m_search);
    // Made without content, because LazyRows needs the scroll area in its own constructor.
    QScrollArea* scroll = clearScrollArea(nullptr, QString::fromLatin1(kListKey));
    auto* rows = new LazyRows(scroll);
    self->m_rows = rows;
    scroll->setWidget(rows);
    // The scroll area fills what it holds; the screen's own background shows through instead.
    rows->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    self->m_noMatch = centredText(QString::fromLatin1(kNoMatch));
    self->m_noMatch->hide();
    // The list and this text share the same space; rebuildList shows exactly one of them.
    column->addWidget(self->m_noMatch, 1);
    self->m_list = scroll;
    self->m_content = content;
    self->m_stack->addWidget(content);
    self->m_stack->setCurrentWidget(content);
    // Needs m_rows, m_list, m_noMatch and m_matching, so it runs after all are set.
    self->rebuildList();
}

void ContentLibraryAssetListScreen::rebuildList()
{
    // m_rows is held as a plain QWidget because LazyRows is local to this file; loadAliases
    // assigns nothing else to it.
    auto* rows = static_cast<LazyRows*>(m_rows);
    m_lines.clear();
    const std::vector<Alias> filtered = ContentLibraryCategories::filterAndSort(*m_matching, m_searchText);
    m_list->setVisible(!filtered.empty());
    m_noMatch->setVisible(filtered.empty());
    if (filtered.empty()) {
        rows->setEntries({}, 0);
        m_lines << QString::fromLatin1(kNoMatch);
        Q_EMIT rebuilt();
        return;
    }
    std::vector<LazyRows::Entry> entries;
    int top = 0;
    RowHeights heights;
    const auto addRow = [&](const Alias& alias) {
        const int height = heights.of(alias);
        // The alias is captured by value, since `filtered` is gone by the time scrolling makes the
        // row.
        entries.push_back({ top, height, [alias] { return paddedRow(new AliasWidget(alias)); } });
        top += height;
        m_lines << alias.aliasModel().name();
    };
    if (ContentLibraryCategories::groupsByUniverse(m_category)) {
        const int headerHeight = QFontMetrics(groupHeaderFont()).height() + kDividerHeight;
        for (const ContentLibraryCategories::UniverseGroup& group :
            ContentLibraryCategories::buildGroups(filtered, universeList())) {
            const QString header = group.name + QStringLiteral(" (") + QString::number(group.aliases.size())
                + QStringLiteral(")");
            // With a 30 pixel header and two 52 pixel rows, the first header is at 20, its rows at
            // 50 and 102, and the next header at 154 + 20 = 174.
            top += kGroupGap;
            entries.push_back({ top, headerHeight, [header] { return groupHeader(header); } });
            top += headerHeight;
            m_lines << QStringLiteral("# ") + header;
            for (const Alias& alias : group.aliases) {
                addRow(alias);
            }
        }
    } else {
        top += kMusicGap;
        for (const Alias& alias : filtered) {
            addRow(alias);
        }
    }
    top += kEndGap;
    rows->setEntries(std::move(entries), top);
    // Emitted last, so a listener finds listedLines() and the rows already up to date.
    Q_EMIT rebuilt();
}

} // namespace sonorell
