#pragma once

#include "common/widgets/dialogs/page_scaffold.h"

#include <QString>

class QTextBrowser;

namespace sonorell {

// One licence over the whole window: a card holding the text as it stands, or rendered Markdown
// in a box at least as high as the window (500 at the least).
class LicenceDetailPage : public PageScaffold {
    Q_OBJECT

public:
    LicenceDetailPage(const QString& title, const QString& text, bool isMarkdown, int windowHeight,
        QWidget* parent = nullptr);

    static int markdownBoxHeight(int windowHeight);

    QTextBrowser* textView() const { return m_text; }
    bool isMarkdown() const { return m_isMarkdown; }

private:
    QTextBrowser* m_text;
    bool m_isMarkdown;
};

} // namespace sonorell
