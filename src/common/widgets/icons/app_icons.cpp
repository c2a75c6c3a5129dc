/*
 * Draws single-colour icons from two sources: glyphs of an icon font, looked up by name, and image
 * files recoloured through their alpha channel. The font is registered once, on the first request
 * for its family, and every glyph drawing goes through materialFont and the name table. IconView
 * wraps either source in a widget: it holds a glyph name or an image path, and its paint event
 * picks the matching AppIcons painter. Colours are applied at drawing time, so a new colour needs
 * only a repaint.
 */
#include "common/widgets/icons/app_icons.h"

#include "common/utils/asset_resources.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <stdexcept>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initMaterialFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

namespace sonorell {

namespace {

// Code points from the font's own name table, for the icons the screens use.
const QHash<QString, char16_t>& glyphTable()
{
    // Built on the first lookup and kept for the program's life, so iterators into it stay valid.
    static const QHash<QString, char16_t> table {
        { QStringLiteral("arrow_back"), 0xe5c4 },
        { QStringLiteral("arrow_forward"), 0xe5c8 },
        { QStringLiteral("book"), 0xe865 },
        { QStringLiteral("broken_image"), 0xe3ad },
        { QStringLiteral("cancel"), 0xe5c9 },
        { QStringLiteral("change_history"), 0xe86b },
        { QStringLiteral("check"), 0xe5ca },
        { QStringLiteral("check_circle"), 0xe86c },
        { QStringLiteral("cloud_download"), 0xe2c0 },
        { QStringLiteral("content_copy"), 0xe14d },
        { QStringLiteral("dark_mode"), 0xe51c },
        { QStringLiteral("delete"), 0xe872 },
        { QStringLiteral("delete_sweep"), 0xe16c },
        { QStringLiteral("drag_handle"), 0xe25d },
        { QStringLiteral("edit"), 0xe3c9 },
        { QStringLiteral("email"), 0xe0be },
        { QStringLiteral("engineering"), 0xea3d },
        { QStringLiteral("equalizer"), 0xe01d },
        { QStringLiteral("error"), 0xe000 },
        { QStringLiteral("error_outline"), 0xe001 },
        { QStringLiteral("expand_more"), 0xe5cf },
        { QStringLiteral("file_upload"), 0xe2c6 },
        { QStringLiteral("help_outline"), 0xe8fd },
        { QStringLiteral("highlight_off"), 0xe888 },
        { QStringLiteral("lock"), 0xe897 },
        { QStringLiteral("menu_book"), 0xea19 },
        { QStringLiteral("music_note"), 0xe405 },
        { QStringLiteral("north_east"), 0xf1e1 },
        { QStringLiteral("opacity"), 0xe91c },
        { QStringLiteral("pause_circle"), 0xe1a2 },
        { QStringLiteral("pause_circle_filled"), 0xe035 },
        { QStringLiteral("pause_circle_outline"), 0xe036 },
        { QStringLiteral("person"), 0xe7fd },
        { QStringLiteral("play_circle"), 0xe1c4 },
        { QStringLiteral("play_circle_filled"), 0xe038 },
        { QStringLiteral("play_circle_outline"), 0xe039 },
        { QStringLiteral("save"), 0xe161 },
        { QStringLiteral("search"), 0xe8b6 },
        { QStringLiteral("settings"), 0xe8b8 },
        { QStringLiteral("storage"), 0xe1db },
        { QStringLiteral("visibility"), 0xe8f4 },
        { QStringLiteral("visibility_off"), 0xe8f5 },
        { QStringLiteral("wb_sunny"), 0xe430 },
        { QStringLiteral("wb_twilight"), 0xe1c6 },
    };
    return table;
}

QString materialFamily()
{
    // The lambda runs once, so the font is registered a single time however many icons are drawn.
    // If loading fails, the family list is empty and the fixed name is used, which still finds a
    // font installed on the system.
    static const QString family = [] {
        initMaterialFontResource();
        const int id
            = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

QString scaledPath(const QString& path, qreal pixelRatio)
{
    if (pixelRatio > 1) {
        QString twice = path;
        twice.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        return twice;
    }
    return path;
}

} // namespace

QChar AppIcons::glyph(const QString& name)
{
    const auto found = glyphTable().constFind(name);
    if (found == glyphTable().constEnd()) {
        throw std::invalid_argument("unknown icon name: " + name.toStdString());
    }
    return QChar(*found);
}

QFont AppIcons::materialFont(double pixelSize)
{
    QFont font(materialFamily());
    // Qt refuses pixel sizes of 0 or less, so a size such as 0.3, which rounds to 0, is raised to
    // 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    // Keeps Qt from taking a glyph the font lacks out of some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void AppIcons::paintGlyph(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    // A rect of 40 by 24 gives a side of 24 and a square that starts 8 to the right of the rect's
    // left edge.
    const double side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    painter.setFont(materialFont(side));
    painter.setPen(color);
    painter.drawText(square, Qt::AlignCenter, QString(glyph(name)));
    painter.restore();
}

QIcon AppIcons::glyphIcon(const QString& name, const QColor& color, int size)
{
    QIcon icon;
    // For size 24 this makes pixmaps of 24 and 48 pixels. The device pixel ratio lets both be
    // painted in the same 0 to 24 logical coordinates, and QIcon picks the one that suits the
    // screen.
    for (const int ratio : { 1, 2 }) {
        QPixmap pixmap(size * ratio, size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, QRectF(0, 0, size, size), name, color);
        // The painter must let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QImage AppIcons::tintedImage(const QString& path, const QColor& tint, qreal pixelRatio)
{
    initAssetResources();
    QImage image(scaledPath(path, pixelRatio));
    if (image.isNull()) {
        // No double-size file: the plain one is tried before giving up with a null image.
        image = QImage(path);
    }
    if (image.isNull()) {
        return image;
    }
    // Files may load in an indexed format, which QPainter cannot paint on, or without alpha. The
    // SourceIn step below needs an alpha channel to read the coverage from.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio > 1 ? 2 : 1);
    // Keeps the drawing's coverage and replaces its colour.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in logical units, hence the device-independent size: 48 pixels at ratio 2
    // are filled as 24.
    painter.fillRect(QRectF(QPointF(), image.deviceIndependentSize()), tint);
    return image;
}

void AppIcons::paintImage(
    QPainter& painter, const QRectF& rect, const QString& path, const QColor& tint, QPointF alignment)
{
    const QImage image = tintedImage(path, tint, painter.device()->devicePixelRatioF());
    if (image.isNull()) {
        return;
    }
    const QSizeF size = image.deviceIndependentSize();
    // The free space is shared out by the alignment: with 80 to spare on an axis, -1 gives an
    // offset of 0, 0 gives 40 and 1 gives 80. An image larger than rect makes the space negative
    // and sticks out, on both sides when centred.
    const QPointF free(rect.width() - size.width(), rect.height() - size.height());
    const QPointF topLeft
        = rect.topLeft() + QPointF(free.x() * (1 + alignment.x()) / 2, free.y() * (1 + alignment.y()) / 2);
    painter.drawImage(QRectF(topLeft, size), image);
}

IconView* IconView::glyph(const QString& name, const QColor& color, double size, QWidget* parent)
{
    // Called only for its check: an unknown name throws here, where the view is made, and not
    // later inside a paint event.
    AppIcons::glyph(name);
    const int side = static_cast<int>(std::lround(size));
    return new IconView(name, QString(), color, QSize(side, side), parent);
}

IconView* IconView::image(const QString& path, const QColor& tint, QSize size, QWidget* parent)
{
    return new IconView(QString(), path, tint, size, parent);
}

IconView::IconView(QString name, QString path, QColor color, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_path(std::move(path))
    , m_color(color)
    , m_size(size)
{
    // Clicks fall through to the widget underneath, so an icon placed on a button does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size);
}

void IconView::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The name decides the source: the glyph factory leaves the path empty and the image factory
    // leaves the name empty.
    if (!m_name.isEmpty()) {
        AppIcons::paintGlyph(painter, rect(), m_name, m_color);
    } else {
        AppIcons::paintImage(painter, rect(), m_path, m_color);
    }
}

} // namespace sonorell
