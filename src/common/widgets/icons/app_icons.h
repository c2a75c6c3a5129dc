#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace sonorell {

// The program's pictures: glyphs of the bundled Material Icons font drawn by their name, and our
// own single-colour images (white drawings with 1x and @2x files) tinted when drawn.
struct AppIcons {
    // Raises std::invalid_argument for a name the table does not hold.
    static QChar glyph(const QString& name);
    static QFont materialFont(double pixelSize);
    // The glyph fills the square of the shorter side, centred in rect.
    static void paintGlyph(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);

    // The glyph as an icon for actions and fields, drawn at 1x and 2x.
    static QIcon glyphIcon(const QString& name, const QColor& color, int size);

    // ":/assets/images/..." at the painter's pixel ratio, in the tint; a null image when missing.
    static QImage tintedImage(const QString& path, const QColor& tint, qreal pixelRatio);
    // Draws the image at its own logical size, placed in rect by the alignment (-1 to 1 on each axis).
    static void paintImage(QPainter& painter, const QRectF& rect, const QString& path, const QColor& tint,
        QPointF alignment = {});
};

// A child control showing one icon glyph or one tinted image at a fixed size.
class IconView : public QWidget {
    Q_OBJECT

public:
    static IconView* glyph(const QString& name, const QColor& color, double size, QWidget* parent = nullptr);
    static IconView* image(const QString& path, const QColor& tint, QSize size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconView(QString name, QString path, QColor color, QSize size, QWidget* parent);

    QString m_name;
    QString m_path;
    QColor m_color;
    QSize m_size;
};

} // namespace sonorell
