/*
 * Supplies the building blocks of the catalogue screens: text, buttons, the search field, the
 * universe switch, the dialog frame and the scrolling area. The factory functions return
 * configured Qt widgets and pass user input on through callbacks or, for the universe switch,
 * straight to the cubit. CatalogListArea holds one content widget at a time and deletes the old
 * one when the next arrives. CatalogSwitch and GlyphButton paint themselves and leave click and
 * checked handling to QAbstractButton.
 */
#include "features/soundboard/view/catalog_widgets.h"

#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/custom_round_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_route.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "utils/responsive/responsive.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <numbers>

namespace sonorell {

namespace {

constexpr const char* kAddImage = ":/assets/images/icon_add_32.png";

// The plus image turned by 45 degrees so that it reads as a cross.
class CrossIcon : public QWidget {
public:
    explicit CrossIcon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
        // Lets clicks pass through the icon to the button it sits on.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the centre before the rotation, so the image, drawn from -16 to 16,
        // turns around its own middle. In the other order it would swing around the top left
        // corner.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(45);
        AppIcons::paintImage(
            painter, QRectF(-16, -16, 32, 32), QString::fromLatin1(kAddImage), MainColors::ultraLight);
    }
};

} // namespace

QFont CatalogWidgets::font(int pixelSize, QFont::Weight weight, bool italic)
{
    QFont result(QString::fromLatin1(Responsive::kFontFamily));
    // The size is in pixels, not points, so it does not vary with the screen's DPI as a point size
    // would.
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    result.setItalic(italic);
    return result;
}

QLabel* CatalogWidgets::label(
    const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* shown = new QLabel(text, parent);
    shown->setFont(font(pixelSize, weight));
    // The colour goes in through a changed copy of the label's palette, which leaves its other
    // colour roles as they were.
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, color);
    shown->setPalette(palette);
    return shown;
}

QWidget* CatalogWidgets::closeButton(std::function<void()> onPressed, QWidget* parent)
{
    return new CustomRoundButton(
        QString::fromLatin1(kCloseButtonKey), new CrossIcon(nullptr), std::move(onPressed), parent);
}

QVBoxLayout* CatalogWidgets::dialogFrame(
    QWidget* screen, const QString& objectName, QSize minimum, int spacing)
{
    screen->setObjectName(objectName);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    screen->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the background and rounded corners do not spread to
    // child widgets. The object name therefore has to be usable as a style sheet id.
    screen->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 16px; }")
                              .arg(objectName, MainColors::dark.name(QColor::HexArgb)));
    screen->setMinimumSize(minimum);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(spacing);
    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch(1);
    // The route is looked up at the time of the click, since the screen need not be on a route yet
    // when the frame is built; without a route the click does nothing. The button becomes a child
    // of the screen, so the captured pointer does not outlive it.
    closeRow->addWidget(closeButton([screen] {
        if (ModalRoute* route = ModalRoute::of(screen)) {
            route->close();
        }
    }));
    column->addLayout(closeRow);
    return column;
}

void CatalogListArea::showLoading(QWidget* parent)
{
    replace(new LoadingIndicator(parent));
    // Set after replace and read by list(), which reports null while the indicator is the content.
    m_loading = true;
}

void CatalogListArea::showList(QWidget* list)
{
    replace(list);
    m_loading = false;
}

void CatalogListArea::replace(QWidget* next)
{
    // The old content is deleted at once, so callers must have dropped their pointers into it.
    // m_shown is a QPointer: if the widget was already destroyed elsewhere it is null, and the
    // delete does nothing.
    delete m_shown;
    m_shown = next;
    next->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(next);
    // Shown now: a rebuilt list must not wait for the layout to show it later.
    next->show();
}

QLineEdit* CatalogWidgets::searchField(std::function<void(const QString&)> onChanged, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("catalog_search_field"));
    field->setPlaceholderText(QString::fromLatin1(kSearchHint));
    field->setFont(font(14));
    field->setFrame(false);
    field->setMinimumHeight(44);
    // The field shows its icon in the style's small icon box (16 px): the glyph's drawing, not its
    // em box, fills that box so that it stands as tall as the text beside it.
    constexpr qreal kIconBox = 16;
    // 16 * 24 / 18 gives an em of about 21.33, of which the drawing takes 18 / 24, or 16 again.
    constexpr qreal kGlyphEm = kIconBox * 24 / 18; // the drawing spans 18 of the glyph's 24 units
    // 32 device pixels at a ratio of 2 make a 16 px image that stays sharp on dense screens; the
    // painter below works in the 16 px units.
    QImage icon(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    icon.setDevicePixelRatio(2);
    icon.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that painting has ended before the image is turned
        // into a pixmap.
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        // Negative, (16 - 21.33) / 2 or about -2.67: the em box overhangs the image evenly on all
        // sides and only its empty margin is cut off.
        const qreal inset = (kIconBox - kGlyphEm) / 2;
        AppIcons::paintGlyph(
            painter, QRectF(inset, inset, kGlyphEm, kGlyphEm), QStringLiteral("search"), MainColors::light1);
    }
    field->addAction(QIcon(QPixmap::fromImage(icon)), QLineEdit::LeadingPosition);
    field->setStyleSheet(
        QStringLiteral(
            "QLineEdit { background: %1; border: none; border-radius: 12px; color: %2; padding: 0 8px; }")
            .arg(MainColors::middle1.name(QColor::HexArgb), MainColors::light3.name(QColor::HexArgb)));
    // textChanged also fires when code sets the text, not just on typing. The callback is called
    // without a check, so it must not be empty.
    QObject::connect(field, &QLineEdit::textChanged, field,
        [onChanged = std::move(onChanged)](const QString& text) { onChanged(text); });
    return field;
}

// The cubit holds the truth and the switch mirrors it: a toggle sets the flag, and the flag's new
// state sets the switch and the text colour.
QWidget* CatalogWidgets::universeSwitchRow(IncludeOtherUniversesCubit& flag, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* text
        = label(QString::fromLatin1(kIncludeOtherUniverses), 14, QFont::Normal, MainColors::light1, row);
    auto* toggle = new CatalogSwitch(row);
    toggle->setObjectName(QStringLiteral("include_other_universes_switch"));
    const auto show = [text, toggle](bool on) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, on ? MainColors::ultraLight : MainColors::light1);
        text->setPalette(palette);
        // Without the blocker, setChecked would emit toggled and send the state just received back
        // to the cubit.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    };
    show(flag.state());
    bindState(*row, flag, [show](const bool& on) { show(on); });
    // The connection keeps this bare pointer, so the cubit has to live at least as long as the
    // row.
    IncludeOtherUniversesCubit* target = &flag;
    QObject::connect(
        toggle, &QAbstractButton::toggled, row, [target](bool on) { target->setIncludeOtherUniverses(on); });
    layout->addWidget(text);
    layout->addWidget(toggle);
    layout->addStretch(1);
    return row;
}

QScrollArea* CatalogWidgets::scrollArea(QWidget* content)
{
    auto* area = new QScrollArea();
    // Lets the content follow the viewport's width, which matters because the horizontal bar is
    // switched off.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area->setStyleSheet(AppScrollBehavior::seeThroughStyle());
    // From here the scroll area owns the content and deletes it along with itself.
    area->setWidget(content);
    AppScrollBehavior::apply(area);
    return area;
}

QAbstractButton* CatalogWidgets::glyphButton(
    const QString& key, const QString& glyph, const QColor& color, int size, QWidget* parent)
{
    auto* button = new GlyphButton(glyph, color, size, parent);
    button->setObjectName(key);
    return button;
}

CatalogSwitch::CatalogSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // In a constructor the call resolves to this class's own sizeHint, 40 by 24.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void CatalogSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 40 by 24 this leaves a track of 36 by 14, whose corner radius of 7 makes its ends half
    // circles.
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    painter.setPen(Qt::NoPen);
    QColor trackColor = isChecked() ? MainColors::ultraLight : MainColors::middle2;
    trackColor.setAlphaF(0.5);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = height() - 4;
    // At the fixed size d is 20, so the thumb's left edge is at 40 - 20 - 2 = 18 when on and at 2
    // when off, giving the same 2 px margin at either end.
    const QRectF thumb(isChecked() ? width() - d - 2 : 2, 2, d, d);
    painter.setBrush(isChecked() ? MainColors::ultraLight : MainColors::light1);
    painter.drawEllipse(thumb);
}

GlyphButton::GlyphButton(const QString& glyph, const QColor& color, int size, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_color(color)
    , m_size(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
}

void GlyphButton::setGlyph(const QString& glyph)
{
    // An equal glyph is ignored, so callers may set it on every state change without causing
    // repaints.
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void GlyphButton::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The glyph is given the whole button, so the size set at construction is also the size of the
    // icon's box.
    AppIcons::paintGlyph(painter, rect(), m_glyph, m_color);
}

} // namespace sonorell
