/*
 * Lays out a page that shows one licence text on a rounded card, in one of two ways chosen at
 * construction. Plain text sits on a card placed straight in the page body; Markdown goes into a
 * text view of fixed height, with a scroll area around the whole card. That height comes from the
 * window height the caller passes in and does not follow later resizing.
 */
#include "features/drawer/view/about/licence_detail_page.h"

#include "common/widgets/dialogs/terms_dialog.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kCardMargin = 8;
// Keeps the square text view inside the rounded corners: its corner at (5, 5) is about 4.2 from
// the arc's centre at (8, 8), within the radius of 8.
constexpr int kCardInset = 5;
constexpr int kMarkdownInset = 16;

class Card final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(card, AppTheme::instance().palette.color(QPalette::Base));
    }
};

} // namespace

LicenceDetailPage::LicenceDetailPage(
    const QString& title, const QString& text, bool isMarkdown, int windowHeight, QWidget* parent)
    : PageScaffold(title, QStringLiteral("menu_licence_close_key"), parent)
    , m_text(new QTextBrowser())
    , m_isMarkdown(isMarkdown)
{
    setObjectName(QStringLiteral("licence_detail_page"));
    m_text->setObjectName(QStringLiteral("licence_text"));
    DocumentBox::styleTextView(m_text);
    if (isMarkdown) {
        m_text->document()->setDocumentMargin(kMarkdownInset);
        m_text->setMarkdown(text);
        m_text->setFixedHeight(markdownBoxHeight(windowHeight));
    } else {
        m_text->setPlainText(text);
    }

    auto* card = new Card();
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(kCardInset, kCardInset, kCardInset, kCardInset);
    inside->addWidget(m_text);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    if (isMarkdown) {
        // The box is taller than the window: the page scrolls around it.
        QScrollArea* scroll = scrollArea();
        auto* content = new QWidget();
        auto* contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
        contentColumn->addWidget(card);
        scroll->setWidget(content);
        // The content widget inside the scroll area already carries the margin of 8; keeping it
        // here too would make 16 and hold the scroll area off the page's edges.
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(scroll);
    } else {
        column->addWidget(card);
    }
    setBody(body);
}

// A window 700 high gives 700, one 300 high gives 500.
int LicenceDetailPage::markdownBoxHeight(int windowHeight)
{
    return std::max(windowHeight, 500);
}

} // namespace sonorell
