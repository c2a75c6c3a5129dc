/*
 * Renders label text through a throwaway QTextDocument to get the characters a person sees, and
 * uses that to check that a string survives a window's labels. showsAsTyped() passes each visible
 * label through shownText() and compares the result with the label's raw text.
 */
#include "support/gui/shown_text.h"

#include <QLabel>
#include <QTextDocument>

namespace sonorell::tests {

QStringList markupLikeNames()
{
    return { QStringLiteral("<i>Storm</i> at sea"), QStringLiteral("Orcs &lt; Trolls"),
        QStringLiteral("Tavern \"brawl\" & <b>bold</b>") };
}

QString shownText(const QLabel& label)
{
    QTextDocument document;
    switch (label.textFormat()) {
    case Qt::PlainText:
        return label.text();
    case Qt::AutoText:
        // Qt's own guess decides here: text without markup is returned untouched, the rest falls
        // through to the HTML case.
        if (!Qt::mightBeRichText(label.text())) {
            return label.text();
        }
        [[fallthrough]];
    case Qt::RichText:
        document.setHtml(label.text());
        break;
    case Qt::MarkdownText:
        document.setMarkdown(label.text());
        break;
    }
    return document.toPlainText();
}

::testing::AssertionResult showsAsTyped(const QWidget& root, const QString& typed)
{
    QStringList shown;
    bool asTyped = false;
    bool altered = false;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisible()) {
            continue;
        }
        const QString text = shownText(*label);
        if (text.contains(typed)) {
            asTyped = true;
        } else if (label->text().contains(typed)) {
            // The raw text holds the string but its rendering lost it, as "<i>Storm</i> at sea"
            // becomes "Storm at sea"; one such label fails the check even when others are right.
            altered = true;
        } else {
            continue;
        }
        shown << text;
    }
    if (asTyped && !altered) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << typed.toStdString() << "\" is shown as: \""
                                         << shown.join(QStringLiteral("\", \"")).toStdString() << "\"";
}

} // namespace sonorell::tests
