/*
 * Turns a tutorial's Markdown into pages, and a page's body into runs of text and images. split()
 * works on the whole document, and blocks() then works on one page's body. Both rely on the
 * patterns below, each compiled once on first use.
 */
#include "features/drawer/view/tutorial/markdown_page_v2.h"

#include <QRegularExpression>

namespace sonorell {

namespace {

// Multiline mode lets "^" match at any line start, so the title need not be the first line of its
// page.
const QRegularExpression& titleLine()
{
    static const QRegularExpression pattern(
        QStringLiteral("^##\\s*(.+)$"), QRegularExpression::MultilineOption);
    return pattern;
}

const QRegularExpression& titleLineWithBreak()
{
    static const QRegularExpression pattern(
        QStringLiteral("^##\\s*.+\\n?"), QRegularExpression::MultilineOption);
    return pattern;
}

// The lazy groups keep two images on one line apart. A path ends at the first ")", so it cannot
// contain one.
const QRegularExpression& imageReference()
{
    static const QRegularExpression pattern(QStringLiteral("!\\[.*?\\]\\((.*?)\\)"));
    return pattern;
}

} // namespace

// "## Intro\nHi\n---\nBye" gives a page titled "Intro" with the body "Hi", and an untitled page
// "Bye". Three hyphens cut wherever they stand, so a document cannot use them for a table's
// separator row.
QList<MarkdownPageV2> MarkdownPageV2::split(const QString& document)
{
    QList<MarkdownPageV2> pages;
    for (const QString& piece : document.split(QStringLiteral("---"))) {
        const QString trimmed = piece.trimmed();
        const QRegularExpressionMatch title = titleLine().match(trimmed);
        if (!title.hasMatch()) {
            pages << MarkdownPageV2 { QString(), trimmed };
            continue;
        }
        QString body = trimmed;
        // Finds the same line as titleLine() but includes its line break, so that no empty line is
        // left in its place.
        const QRegularExpressionMatch line = titleLineWithBreak().match(body);
        body.remove(line.capturedStart(), line.capturedLength());
        pages << MarkdownPageV2 { title.captured(1), body };
    }
    return pages;
}

// "a![x](p)b" gives text "a", image "p" and text "b". A line break between two images is not
// empty, so it becomes a text block.
QList<MarkdownPageV2::Block> MarkdownPageV2::blocks() const
{
    QList<Block> blocks;
    qsizetype from = 0;
    QRegularExpressionMatchIterator references = imageReference().globalMatch(body);
    while (references.hasNext()) {
        const QRegularExpressionMatch reference = references.next();
        const QString text = body.mid(from, reference.capturedStart() - from);
        if (!text.isEmpty()) {
            blocks << Block { Block::Kind::text, text };
        }
        blocks << Block { Block::Kind::image, reference.captured(1) };
        from = reference.capturedEnd();
    }
    if (const QString rest = body.mid(from); !rest.isEmpty()) {
        blocks << Block { Block::Kind::text, rest };
    }
    return blocks;
}

bool MarkdownPageV2::hasImages() const
{
    return imageReference().match(body).hasMatch();
}

// The manual leaves the switch for the last return, which also covers a value outside the enum.
QString tutorialAssetPath(TutorialType type)
{
    switch (type) {
    case TutorialType::demo:
        return QStringLiteral(":/assets/docs/Demo_Tutorial.md");
    case TutorialType::manual:
        break;
    }
    return QStringLiteral(":/assets/docs/Tutorial2.md");
}

} // namespace sonorell
