/*
 * Draws a piece of Markdown, centred and in white, at a height that follows from its width.
 * Measuring and painting share one document, and layOut() wraps it again only when the width
 * differs from m_layoutWidth. Whatever else changes the wrapping must reset that width, as
 * setBaseFontSize() does.
 */
#include "features/drawer/view/tutorial/markdown_text_block.h"

#include "common/widgets/theme/app_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace sonorell {

MarkdownTextBlock::MarkdownTextBlock(const QString& markdown, double scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setObjectName(QStringLiteral("tutorial_text"));
    QTextOption option;
    option.setAlignment(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
    m_document.setDocumentMargin(0);
    m_document.setMarkdown(markdown);
    // The fixed vertical policy holds the widget to the height from sizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Rounds to whole pixels, so 15.4 becomes 15, and stays at 1 or more because Qt rejects a pixel
// size of zero.
QFont MarkdownTextBlock::font(double pixelSize, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

void MarkdownTextBlock::setBaseFontSize(double size)
{
    m_document.setDefaultFont(font(size * m_scale));
    // No real width equals -1, so the next layOut() wraps again even at an unchanged width.
    m_layoutWidth = -1;
    updateGeometry();
    update();
}

int MarkdownTextBlock::heightForWidth(int width) const
{
    // Markdown of nothing but blank lines renders nothing; only the inset stays.
    if (m_document.isEmpty()) {
        return 2 * kInset;
    }
    layOut(width);
    return static_cast<int>(std::ceil(m_document.size().height())) + 2 * kInset;
}

QSize MarkdownTextBlock::sizeHint() const
{
    const int width = std::max(this->width(), 2 * kInset + 1);
    return { width, heightForWidth(width) };
}

// A new width can change the number of lines, so the parent layout has to ask for the height
// again.
void MarkdownTextBlock::resizeEvent(QResizeEvent*)
{
    updateGeometry();
}

void MarkdownTextBlock::paintEvent(QPaintEvent* event)
{
    // The last measurement may have been for another width.
    layOut(width());
    QPainter painter(this);
    painter.translate(kInset, kInset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::white);
    // The clip is in document coordinates, so it is shifted back by the painter's offset.
    context.clip = QRectF(event->rect()).translated(-kInset, -kInset);
    m_document.documentLayout()->draw(&painter, context);
}

// At least 1, because QTextDocument takes a width of -1 as no wrapping.
void MarkdownTextBlock::layOut(int width) const
{
    if (width != m_layoutWidth) {
        m_layoutWidth = width;
        m_document.setTextWidth(std::max(1, width - 2 * kInset));
    }
}

} // namespace sonorell
