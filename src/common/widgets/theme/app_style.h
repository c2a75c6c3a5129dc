#pragma once

#include <QProxyStyle>

namespace sonorell {

// The program's widget style: Fusion, which draws with the palette on every platform, with labels
// that show their text as it stands. Qt reads a label's text as markup when it merely looks like
// some, so a scene named "<b>Tavern</b>" would show bold and lose its tags; names and descriptions
// come from users and packages. A label whose text the program writes as markup asks for
// Qt::RichText itself. Tooltips are labels too and follow the same rule.
class AppStyle : public QProxyStyle {
public:
    AppStyle();

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
};

} // namespace sonorell
