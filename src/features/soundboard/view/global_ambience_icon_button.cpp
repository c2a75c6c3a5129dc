/*
 * Shows one global as a round icon button with its name below, both scaled together to fit the
 * cell. The constructor starts reading the icon file in a coroutine; only when a valid image
 * arrives is the inner button created and placed, while the label is painted from the start. Sizes
 * come from the window's tablet check and the current widget size, so placing and painting compute
 * them afresh each time. A tap only sends an event to the selection bloc: the selected flag is
 * fixed at construction, and a changed selection needs a new widget.
 */
#include "features/soundboard/view/global_ambience_icon_button.h"

#include "common/constants/accent_colors.h"
#include "common/constants/app_switches.h"
#include "common/constants/gui_keys.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/entities/global.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/buttons/gradient_circle_button.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/view/slider_style.h"
#include "utils/responsive/responsive.h"

#include <QFont>
#include <QPainter>

namespace sonorell {

namespace {

// The global's picture at the size it is given; a selected global shows it in one colour.
class GlobalIcon : public QWidget {
public:
    GlobalIcon(QImage image, std::optional<QColor> tint, int side)
        : m_image(std::move(image))
        , m_tint(tint)
        , m_side(side)
    {
        // Lets clicks pass through the picture to the round button that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(side, side);
    }

    QSize sizeHint() const override { return { m_side, m_side }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_tint) {
            painter.drawImage(QRectF(rect()), m_image);
            return;
        }
        // The colour replaces the picture's own wherever the picture is opaque.
        QImage tinted = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // SourceIn keeps the picture's alpha and takes the colour from the fill. With an opaque
        // tint, a half-transparent pixel becomes the tint at half opacity, and a fully transparent
        // one stays clear. The work happens on a copy, so m_image keeps its own colours.
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), *m_tint);
        // The painter has to be finished with the copy before the copy is drawn as an image.
        tint.end();
        painter.drawImage(QRectF(rect()), tinted);
    }

private:
    QImage m_image;
    std::optional<QColor> m_tint;
    int m_side;
};

} // namespace

// The label is read through m_global, since the parameter has been moved from by then; m_global
// must therefore stay declared before m_label.
GlobalAmbienceIconButton::GlobalAmbienceIconButton(
    const AppScope& scope, std::shared_ptr<Global> global, bool isSelected, int index, QWidget* parent)
    : QWidget(parent)
    , m_globals(requiredInScope<GlobalSelectionBloc>(scope))
    , m_global(std::move(global))
    , m_isSelected(isSelected)
    , m_index(index)
    , m_label(labelText(m_global->alias().aliasModel().name()))
{
    setObjectName(QStringLiteral("global_ambience_icon_button_%1").arg(index));
    // Without a content folder there is no icon, and so no button.
    if (auto files = scope.find<IAssetFileManager>()) {
        startDetached(loadIcon(this, std::move(files), m_global->iconPath()));
    }
}

QString GlobalAmbienceIconButton::labelText(const QString& aliasName)
{
    QString label = aliasName;
    label.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return label;
}

double GlobalAmbienceIconButton::labelShift(const QString& label)
{
    // Both conditions must hold. "Thunderstorm" has 12 characters and no break, so it moves by 12;
    // "Distant Thunder" is longer but was split at its blank and stays centred.
    return label.size() > kMaxUnshiftedLength && !label.contains(QLatin1Char('\n')) ? kLabelShift : 0;
}

// Static, with all arguments by value, because the widget may be deleted while the file is being
// fetched. The coroutine keeps its own copies and reaches the widget only through the QPointer.
QCoro::Task<void> GlobalAmbienceIconButton::loadIcon(
    QPointer<GlobalAmbienceIconButton> self, std::shared_ptr<IAssetFileManager> files, QString path)
{
    QImage icon;
    try {
        const QString file = co_await files->getFile(path);
        icon = QImage(file);
    } catch (...) {
        // A path that leaves the content folder, or a folder that cannot be read: no icon.
        co_return;
    }
    // The pointer is tested after the wait, when the widget may be gone. A file that cannot be
    // decoded gives a null image, and then no button appears.
    if (self && !icon.isNull()) {
        self->showIcon(icon);
    }
}

bool GlobalAmbienceIconButton::isTablet() const
{
    return Responsive::isTablet(ResponsiveBuilder::windowSize(this));
}

double GlobalAmbienceIconButton::buttonSide() const
{
    return isTablet() ? 66 : 60;
}

double GlobalAmbienceIconButton::labelSide() const
{
    return isTablet() ? 80 : 70;
}

double GlobalAmbienceIconButton::labelFontSize() const
{
    return (isTablet() ? 18 : 14) * scale();
}

QSizeF GlobalAmbienceIconButton::columnSize() const
{
    // The natural size before scaling: 70 by 130 on a phone, 80 by 146 on a tablet.
    return { std::max(buttonSide(), labelSide()), buttonSide() + labelSide() };
}

double GlobalAmbienceIconButton::scale() const
{
    const QSizeF column = columnSize();
    // Before the widget has a size there is nothing to fit, and a scale of 0 would collapse the
    // font and the button.
    if (width() <= 0 || height() <= 0) {
        return 1;
    }
    // The tighter direction wins. On a phone, a cell 200 wide and 65 high gives min(1, 2.86, 0.5),
    // so everything is drawn at half size.
    return std::min({ 1.0, width() / column.width(), height() / column.height() });
}

QSize GlobalAmbienceIconButton::sizeHint() const
{
    return columnSize().toSize();
}

void GlobalAmbienceIconButton::showIcon(const QImage& icon)
{
    const int side = static_cast<int>(std::lround(buttonSide()));
    // The round buttons keep 5 px around their content.
    const int iconSide = side - 10;
    const QString key = getGlobalAmbiencesButtonKey(m_index);
    const auto onPressed = [this] { tapped(); };
    if (m_isSelected) {
        m_button = new GradientCircleButton(
            key, new GlobalIcon(icon, AccentColors::icon, iconSide), onPressed, this);
    } else {
        const QColor fill = appSwitches().useOldColorPalette ? MainColors::middle1 : MainColors::dark;
        m_button = new CircleButton(
            key, new GlobalIcon(icon, std::nullopt, iconSide), onPressed, side, side, fill, this);
    }
    // A child created after its parent became visible stays hidden until it is shown. It also
    // missed the earlier resize events, so it is placed here by hand.
    m_button->show();
    layOut();
}

void GlobalAmbienceIconButton::tapped()
{
    if (m_globals->isClosed()) {
        return;
    }
    if (m_isSelected) {
        // m_isSelected is not flipped here; it describes the state this widget was built for.
        m_globals->add(GlobalSelectionGlobalUnselected(m_global));
    } else {
        m_globals->add(GlobalSelectionGlobalSelected(m_global));
    }
}

QRectF GlobalAmbienceIconButton::labelRect() const
{
    const double s = scale();
    const QSizeF column = columnSize() * s;
    const QPointF topLeft((width() - column.width()) / 2, (height() - column.height()) / 2);
    const double labelSquare = labelSide() * s;
    // In a phone cell of 200 by 200 the column starts at 35, so the label's top is 35 + 60 + 8 =
    // 103. The space above is taken off the box height, which leaves 62 and ends the box at the
    // column's end, 165.
    const double top = topLeft.y() + buttonSide() * s + kLabelTopSpace * s;
    return { (width() - labelSquare) / 2 - labelShift(m_label), top, labelSquare,
        labelSquare - kLabelTopSpace * s };
}

void GlobalAmbienceIconButton::layOut()
{
    if (m_button == nullptr) {
        return;
    }
    const double s = scale();
    const QSizeF column = columnSize() * s;
    const double side = buttonSide() * s;
    const double top = (height() - column.height()) / 2;
    // Uses the same scale and centring as labelRect(); a change to one needs the other, or icon
    // and name drift apart.
    m_button->setGeometry(QRectF((width() - side) / 2, top, side, side).toAlignedRect());
}

void GlobalAmbienceIconButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void GlobalAmbienceIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QString::fromLatin1(Responsive::kFontFamily));
    font.setPixelSize(static_cast<int>(std::lround(labelFontSize())));
    painter.setFont(font);
    painter.setPen(MainColors::ultraLight);
    // Not wrapped and not clipped: a long name reaches past its box as far as the cell allows.
    painter.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, m_label);
}

} // namespace sonorell
