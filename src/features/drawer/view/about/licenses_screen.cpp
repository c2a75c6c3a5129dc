/*
 * Builds a page of licence cards and opens a detail page for the one clicked. The page starts on a
 * loading indicator; load() awaits the engine document and then switches the stacked layout to
 * either the error line or the list, which showList() fills. A card knows only its row number:
 * openRow() maps it back to a package, or to the engine document for the row after the last
 * package. open() pushes the page first and starts the load after that.
 */
#include "features/drawer/view/about/licenses_screen.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/asset_resources.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "features/drawer/view/about/licence_detail_page.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kCardMargin = 8;
constexpr qreal kCardRadius = 8;
// Our own document is a few kilobytes; the cap keeps a broken build from reading a huge file.
constexpr qint64 kMaxDocumentSize = 1 << 20;

// A card of the list: a title over a subtitle; a click opens its licence.
class LicenceCard final : public QWidget {
public:
    LicenceCard(const QString& title, const QString& subtitle, std::function<void()> onTap)
        : m_title(dialogText(title, 16, QFont::Normal, Qt::AlignLeft))
        , m_subtitle(dialogText(subtitle, 14, QFont::Normal, Qt::AlignLeft))
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        m_title->setObjectName(QStringLiteral("licence_title"));
        m_subtitle->setObjectName(QStringLiteral("licence_subtitle"));
        m_subtitle->setWordWrap(true);
        m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179);"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 10, 16, 10);
        column->setSpacing(2);
        column->addWidget(m_title);
        column->addWidget(m_subtitle);
    }

    QString title() const { return m_title->text(); }
    QString subtitle() const { return m_subtitle->text(); }
    void tap() { m_onTap(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        painter.fillPath(card, AppTheme::instance().palette.color(QPalette::Base));
    }
    // Only a left button released inside the card counts as a click, so dragging off the card
    // before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            tap();
        }
    }

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    std::function<void()> m_onTap;
};

} // namespace

// Sets up the three pages of the stack but starts no loading; the indicator stays until load() is
// called. The loader is a parameter, so a caller can supply the engine document from elsewhere.
LicensesScreen::LicensesScreen(std::shared_ptr<const AppScope> scope, std::vector<Package> packages,
    EngineLoader getEngineLibs, QWidget* parent)
    : PageScaffold(QStringLiteral("Licences"), QStringLiteral("menu_licenses_close_key"), parent)
    , m_scope(std::move(scope))
    , m_packages(std::move(packages))
    , m_getEngineLibs(std::move(getEngineLibs))
    , m_loading(new LoadingIndicator())
    , m_error(dialogText({}, 16, QFont::Normal))
    , m_list(scrollArea())
{
    setObjectName(QStringLiteral("licenses_screen"));
    m_error->setObjectName(QStringLiteral("licenses_error"));
    m_error->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("licenses_list"));
    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_list);
    m_stack->setCurrentWidget(m_loading);
    setBody(body);
}

QCoro::Task<QString> LicensesScreen::getEngineLibs()
{
    // Gives control back to the event loop before the file is read in one blocking go, so the
    // loading page can appear first.
    co_await Util::delayOneEventLoopIteration();
    initAssetResources();
    QFile file(QString::fromLatin1(kEngineDocument));
    if (!file.open(QIODevice::ReadOnly)) {
        throw SRException(
            QStringLiteral("The document cannot be read: ") + QString::fromLatin1(kEngineDocument));
    }
    // Reads at most 1 << 20 = 1048576 bytes; a longer document is cut there without an error.
    co_return QString::fromUtf8(file.read(kMaxDocumentSize));
}

// Only the first character changes: "openSSL" becomes "OpenSSL", and an empty name comes back as
// it is.
QString LicensesScreen::capitalized(const QString& name)
{
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1).toUpper() + name.mid(1);
}

bool LicensesScreen::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

QCoro::Task<void> LicensesScreen::load()
{
    // The page may be destroyed while the load is awaited. The result is therefore kept in locals,
    // and the screen's fields are not touched after the wait until this pointer has been checked.
    QPointer<LicensesScreen> self(this);
    QString document;
    QString error;
    try {
        auto loading = m_getEngineLibs();
        document = co_await std::move(loading);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // Null means that nothing was caught; an error with an empty but non-null text still leads to
    // the error page.
    if (!error.isNull()) {
        m_error->setText(QStringLiteral("Error: ") + error);
        m_stack->setCurrentWidget(m_error);
        co_return;
    }
    showList(document);
}

void LicensesScreen::showList(const QString& engineDocument)
{
    m_engineDocument = engineDocument;
    auto* content = new QWidget();
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    column->setSpacing(2 * kCardMargin);
    // The loop runs one step past the packages to add the engine card. With three packages, rows 0
    // to 2 are theirs and row 3 is the engine; m_rows and openRow() rely on this same numbering.
    for (std::size_t i = 0; i <= m_packages.size(); ++i) {
        const bool engine = i == m_packages.size();
        const int row = static_cast<int>(i);
        auto* card = engine ? new LicenceCard(QStringLiteral("Engine Licenses"),
                         QStringLiteral("Licenses for Engine Libraries"), [this, row] { openRow(row); })
                            : new LicenceCard(capitalized(m_packages[i].name), m_packages[i].description,
                                [this, row] { openRow(row); });
        column->addWidget(card);
        m_rows << card;
    }
    column->addStretch(1);
    m_list->setWidget(content);
    m_stack->setCurrentWidget(m_list);
}

QStringList LicensesScreen::rowTitles() const
{
    QStringList titles;
    for (QWidget* row : m_rows) {
        // The cast holds because showList() is the only place that fills m_rows, and it adds
        // LicenceCard objects alone.
        titles << static_cast<LicenceCard*>(row)->title();
    }
    return titles;
}

QStringList LicensesScreen::rowSubtitles() const
{
    QStringList subtitles;
    for (QWidget* row : m_rows) {
        subtitles << static_cast<LicenceCard*>(row)->subtitle();
    }
    return subtitles;
}

void LicensesScreen::openRow(int row)
{
    // Before the list has been built m_rows is empty, so every row number is turned away here.
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    const int height = window()->height();
    LicenceDetailPage* page = nullptr;
    if (row == static_cast<int>(m_packages.size())) {
        page = new LicenceDetailPage(QStringLiteral("Engine Licenses"), m_engineDocument, true, height);
    } else {
        const Package& package = m_packages[static_cast<std::size_t>(row)];
        page = new LicenceDetailPage(capitalized(package.name), package.license, false, height);
    }
    startDetached(PageScaffold::push(this, page, m_scope));
}

QCoro::Task<void> LicensesScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto* screen = new LicensesScreen(scope);
    auto closed = PageScaffold::push(context, screen, scope);
    // Not awaited, so this task ends with the page even if the document is still loading.
    startDetached(screen->load());
    co_await std::move(closed);
}

} // namespace sonorell
