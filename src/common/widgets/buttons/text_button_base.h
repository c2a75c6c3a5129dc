#pragma once

#include "common/widgets/buttons/button_base.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace sonorell {

// A font and a colour for a label.
struct TextStyle {
    QFont font;
    QColor color;
};

// A button whose content is a one-line label it paints itself, by default in the program's font
// at size 18, weight 700.
class TextButtonBase : public ButtonBase {
    Q_OBJECT

public:
    const QString& label() const { return m_label; }
    // A label that follows what the button would do, e.g. "Save" or "Overwrite".
    void setLabel(const QString& label);
    static QFont labelFont();

protected:
    TextButtonBase(const QString& key, QString label, HoverDimming dimming, QWidget* parent);

    virtual TextStyle labelStyle() const = 0;
    QSizeF naturalBodySize() const override;
    void paintContent(QPainter& painter, const QRectF& area) override;

private:
    QString m_label;
};

} // namespace sonorell
