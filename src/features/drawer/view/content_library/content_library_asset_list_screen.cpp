#include "features/drawer/view/content_library/content_library_asset_list_screen.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "routes/content_update/alias_model_widget.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kGroupGap = 20;
constexpr int kRowPadding = 4;

QLabel* centredText(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QLabel* groupHeader(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QWidget* divider()
{
    auto* line = new QWidget();
    line->setFixedHeight(8);
    line->setAttribute(Qt::WA_TranslucentBackground);
    auto* inner = new QFrame(line);
    inner->setGeometry(0, 4, 10000, 1);
    inner->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 61);"));
    return line;
}

QWidget* paddedRow(QWidget* row)
{
    auto* holder = new QWidget();
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, kRowPadding, 0, kRowPadding);
    layout->addWidget(row);
    return holder;
}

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
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(0);
    column->addWidget(new DialogTitle(
        ContentLibraryCategories::label(category), QString::fromLatin1(kCloseButtonKey), true));

    m_stack = new QStackedWidget();
    m_loading = new LoadingIndicator();
    m_empty = centredText(QStringLiteral("No ") + ContentLibraryCategories::label(category)
        + QStringLiteral(" assets installed."));
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_empty);
    column->addWidget(m_stack, 1);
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
    const UniverseLoadedState* loaded = loadedUniverses(m_universeBloc->state());
    return loaded && loaded->universes ? *loaded->universes : std::vector<Universe>();
}

QCoro::Task<void> ContentLibraryAssetListScreen::loadAliases()
{
    QPointer<ContentLibraryAssetListScreen> self(this);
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
        "QLineEdit { background: %1; color: white; border: none; border-radius: 12px; padding: 8px; }")
                                      .arg(MainColors::middle1.name()));
    connect(self->m_search, &QLineEdit::textChanged, self, [raw = self.data()](const QString& text) {
        raw->m_searchText = text;
        raw->rebuildList();
    });
    column->addWidget(self->m_search);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QString::fromLatin1(kListKey));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget();
    list->setAttribute(Qt::WA_TranslucentBackground);
    self->m_rows = new QVBoxLayout(list);
    self->m_rows->setContentsMargins(0, 0, 0, 0);
    self->m_rows->setSpacing(0);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    self->m_list = scroll;
    self->m_content = content;
    self->m_stack->addWidget(content);
    self->m_stack->setCurrentWidget(content);
    self->rebuildList();
}

void ContentLibraryAssetListScreen::rebuildList()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_lines.clear();
    const std::vector<Alias> filtered = ContentLibraryCategories::filterAndSort(*m_matching, m_searchText);
    if (filtered.empty()) {
        m_rows->addWidget(centredText(QString::fromLatin1(kNoMatch)));
        m_lines << QString::fromLatin1(kNoMatch);
        Q_EMIT rebuilt();
        return;
    }
    const auto addRow = [this](const Alias& alias) {
        m_rows->addWidget(paddedRow(new AliasWidget(alias)));
        m_lines << alias.aliasModel().name();
    };
    if (ContentLibraryCategories::groupsByUniverse(m_category)) {
        for (const ContentLibraryCategories::UniverseGroup& group :
            ContentLibraryCategories::buildGroups(filtered, universeList())) {
            const QString header = group.name + QStringLiteral(" (") + QString::number(group.aliases.size())
                + QStringLiteral(")");
            m_rows->addSpacing(kGroupGap);
            m_rows->addWidget(groupHeader(header));
            m_rows->addWidget(divider());
            m_lines << QStringLiteral("# ") + header;
            for (const Alias& alias : group.aliases) {
                addRow(alias);
            }
        }
    } else {
        m_rows->addSpacing(12);
        for (const Alias& alias : filtered) {
            addRow(alias);
        }
    }
    m_rows->addSpacing(24);
    m_rows->addStretch(1);
    Q_EMIT rebuilt();
}

} // namespace sonorell
