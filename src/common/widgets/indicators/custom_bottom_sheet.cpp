/*
 * Shows a bar that opens a modal sheet when it is tapped or dragged vertically. The constructor
 * builds the handle row and, unless told otherwise, a preview from the first child factory. Both
 * gestures end in showBottomSheet, which runs all the factories for a fresh sheet, pushes it on
 * the window's modal layer and keeps the route in m_sheet. That pointer clears itself when the
 * route is destroyed, and until then it keeps a second sheet from opening.
 */
#include "common/widgets/indicators/custom_bottom_sheet.h"

#include "common/constants/main_colors.h"
#include "common/widgets/indicators/outlined_icons.h"
#include "common/widgets/modal/modal_layer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kIconSize = 40;
const char* const kWeatherIconPath = ":/assets/images/icon_cloud_sun_rain_24.svg";

// A fixed square that paints one outlined icon; used as it is in the bar's handle and as the base
// of the sheet's close control.
class IconBox : public QWidget {
public:
    IconBox(OutlinedIcon icon, QWidget* parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        setFixedSize(kIconSize, kIconSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintOutlinedIcon(painter, m_icon, QRectF(0, 0, kIconSize, kIconSize), MainColors::ultraLight);
    }

private:
    OutlinedIcon m_icon;
};

class WeatherIcon : public QWidget {
public:
    explicit WeatherIcon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn through a mask so that it takes the tint whatever colours the file holds.
        QImage mask(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        // The mask has the screen's physical pixels, while the ratio lets the painting below count
        // in the 24 logical units of the widget.
        mask.setDevicePixelRatio(devicePixelRatioF());
        mask.fill(Qt::transparent);
        {
            // The inner block ends this painter before the mask is drawn onto the widget.
            QPainter maskPainter(&mask);
            QSvgRenderer(QString::fromLatin1(kWeatherIconPath)).render(&maskPainter, QRectF(0, 0, 24, 24));
            // From here on, paint lands only where the drawing left coverage, in proportion to its
            // alpha.
            maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            maskPainter.fillRect(QRectF(0, 0, 24, 24), MainColors::ultraLight);
        }
        QPainter(this).drawImage(QPointF(0, 0), mask);
    }
};

// Closes the sheet it sits on. It is built before the sheet has a route, so the route comes later
// through setRoute; while it is null, or after the route is destroyed, a click does nothing.
class CloseHandle : public IconBox {
public:
    CloseHandle(ModalRoute* route, QWidget* parent)
        : IconBox(OutlinedIcon::expandMore, parent)
        , m_route(route)
    {
        setObjectName(QStringLiteral("bottom_drawer_close_button_key"));
        setCursor(Qt::PointingHandCursor);
    }

    void setRoute(ModalRoute* route) { m_route = route; }

protected:
    // Accepting the press makes this widget the mouse grabber, so the release arrives here.
    // QWidget's default would pass the press on to the parent.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Moving off the handle before letting go cancels the click.
        if (m_route && rect().contains(event->position().toPoint())) {
            m_route->close();
        }
    }

private:
    QPointer<ModalRoute> m_route;
};

// Builds the bar's row: an arrow, the title and a weather icon, kept in the middle by the
// stretches at both ends.
QWidget* makeHandle(QWidget* parent)
{
    auto* handle = new QWidget(parent);
    handle->setObjectName(QStringLiteral("bottom_drawer_open_button_key"));
    auto* row = new QHBoxLayout(handle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(new IconBox(OutlinedIcon::expandLess, handle));
    auto* title = new QLabel(QStringLiteral("Global Ambiences"), handle);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, MainColors::ultraLight);
    title->setPalette(palette);
    row->addWidget(title);
    row->addSpacing(10);
    row->addWidget(new WeatherIcon(handle));
    row->addStretch(1);
    // Taps and drags on the handle belong to the bar.
    for (QWidget* child : handle->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    return handle;
}

class SheetBody : public QWidget {
public:
    explicit SheetBody(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("bottom_drawer_sheet"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), MainColors::bottomDrawerColor); }
};

} // namespace

CustomBottomSheet::CustomBottomSheet(
    std::vector<ChildFactory> children, bool hidePreview, QWidget* parent, QMargins padding)
    : QWidget(parent)
    , m_children(std::move(children))
    , m_padding(padding)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The screen's bottom system inset is 0 on a desktop window, so the least padding holds.
    const int handlePadding = kMinHandlePadding;
    column->addSpacing(handlePadding);
    m_handle = makeHandle(this);
    column->addWidget(m_handle);
    column->addSpacing(handlePadding);
    // With the preview hidden or no children given, m_preview stays null and the bar is only its
    // handle.
    if (!hidePreview && !m_children.empty()) {
        auto* previewBox = new QWidget(this);
        auto* previewLayout = new QVBoxLayout(previewBox);
        previewLayout->setContentsMargins(m_padding);
        m_preview = m_children.front()();
        previewLayout->addWidget(m_preview);
        column->addWidget(previewBox);
    }
    // The bar takes the panel's width but keeps the height its layout asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CustomBottomSheet::~CustomBottomSheet() = default;

// Runs every factory anew for each sheet, so the preview widget stays in the bar. The sheet has no
// parent until it is pushed, and its close handle no route until showBottomSheet sets one.
QWidget* CustomBottomSheet::makeSheet()
{
    auto* sheet = new SheetBody;
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* close = new CloseHandle(nullptr, sheet);
    column->addWidget(close, 0, Qt::AlignHCenter);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(m_padding);
    for (const ChildFactory& make : m_children) {
        body->addWidget(make());
    }
    column->addLayout(body);
    return sheet;
}

ModalRoute* CustomBottomSheet::showBottomSheet()
{
    // A null result means that the sheet is already open; openSheet gives its route.
    if (m_sheet) {
        return nullptr;
    }
    QWidget* sheet = makeSheet();
    ModalRouteOptions options;
    options.placement = ModalPlacement::bottomSheet;
    m_sheet = ModalLayer::of(this)->push(sheet, options);
    // The route exists only after the push, so the handle gets it last. CloseHandle has no
    // Q_OBJECT, hence the search by object name and the cast; the name must stay the same as in
    // its constructor.
    static_cast<CloseHandle*>(sheet->findChild<QWidget*>(QStringLiteral("bottom_drawer_close_button_key")))
        ->setRoute(m_sheet);
    return m_sheet;
}

void CustomBottomSheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), MainColors::bottomDrawerColor);
}

void CustomBottomSheet::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = true;
    m_pressPos = event->position();
}

void CustomBottomSheet::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    const QPointF moved = event->position() - m_pressPos;
    // A vertical drag opens the sheet as soon as it starts.
    if (std::abs(moved.y()) >= QApplication::startDragDistance()
        && std::abs(moved.y()) > std::abs(moved.x())) {
        // Cleared first, so the moves and the release that follow do not ask for the sheet again.
        m_pressed = false;
        showBottomSheet();
    }
}

void CustomBottomSheet::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    // Reached when no vertical drag opened the sheet. A press that wandered sideways but ended
    // inside the bar still counts as a tap.
    if (rect().contains(event->position().toPoint())) {
        showBottomSheet();
    }
}

} // namespace sonorell
