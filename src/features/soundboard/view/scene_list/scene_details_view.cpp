/*
 * Builds a read-only summary of one scene: save time, triangle, texts, two value bars and a
 * wrapped row of icons. The constructor reads the display settings once and creates just the parts
 * that are switched on; it does not subscribe to them, so other settings take a newly built view.
 * Icons appear empty-handed at first: each starts a detached file lookup and repaints when the
 * image arrives or the lookup fails. Errors in looking up a location or an icon are shown in place
 * and do not stop the rest.
 */
#include "features/soundboard/view/scene_list/scene_details_view.h"

#include "common/constants/main_colors.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"
#include "features/soundboard/services/scene_details_config.h"
#include "features/soundboard/view/scene_list/triangle_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace sonorell {

namespace {

constexpr int kTextSize = 10;
constexpr int kItemGap = 5;
constexpr int kIconGap = 8;

QLabel* detailText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(kTextSize);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::light2.name()));
    return label;
}

// The locale's long date without the weekday, its month names abbreviated: the medium date the
// skeleton "yMMMd" stands for (Qt has no skeletons).
QString mediumDateFormat(const QLocale& locale)
{
    // Removing the weekday takes its comma and space along: "dddd, MMMM d, yyyy" becomes "MMM d,
    // yyyy". The final trim is for formats that end with the weekday.
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

// The locale's short time down to hour and minute (the skeleton "jm"): some locales' short
// format also has seconds.
QString hourMinuteFormat(const QLocale& locale)
{
    // The separator goes with the seconds, so "h:mm:ss AP" becomes "h:mm AP"; a format without
    // seconds stays as it is.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]s{1,2}(\\.z+)?")));
    return format;
}

// The arguments are taken by value so that they stay alive in the coroutine frame across the wait.
// Failure is not thrown on: done receives a null image, both when the lookup throws and when the
// file cannot be read as an image.
QCoro::Task<void> lookUpIcon(
    std::shared_ptr<IAssetFileManager> files, QString path, std::function<void(const QImage&)> done)
{
    QImage image;
    try {
        const QString file = co_await files->getFile(path);
        image = QImage(file);
    } catch (...) {
        image = QImage();
    }
    done(image);
}

// Children of one fixed size in rows, left to right, wrapped at the width.
class WrapRow : public QWidget {
public:
    WrapRow(int itemSize, int gap, QWidget* parent)
        : QWidget(parent)
        , m_itemSize(itemSize)
        , m_gap(gap)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // This does not position the item; resizeEvent does that, so items belong in the row before it
    // is laid out.
    void add(QWidget* item)
    {
        item->setParent(this);
        m_items << item;
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Division rounded up: 7 items at 3 per line give (7 + 2) / 3 = 3 lines, and no items give
        // 0.
        const int lines = (static_cast<int>(m_items.size()) + perLine(width) - 1) / perLine(width);
        return lines == 0 ? 0 : lines * m_itemSize + (lines - 1) * m_gap;
    }
    QSize sizeHint() const override
    {
        const int count = static_cast<int>(m_items.size());
        // The preferred size is a single line. The empty case is separate because the count of
        // gaps would be -1.
        return { count == 0 ? 0 : count * m_itemSize + (count - 1) * m_gap, m_itemSize };
    }
    // At the width of one item the row becomes a single column, so this is the narrowest shape
    // with its full height.
    QSize minimumSizeHint() const override { return { m_itemSize, heightForWidth(m_itemSize) }; }

protected:
    void resizeEvent(QResizeEvent* /*event*/) override
    {
        const int columns = perLine(width());
        for (int i = 0; i < m_items.size(); ++i) {
            m_items.at(i)->move((i % columns) * (m_itemSize + m_gap), (i / columns) * (m_itemSize + m_gap));
        }
    }

private:
    // The last item on a line has no gap after it, so one gap is added to the width first. With
    // items of 20 and a gap of 8, a width of 76 holds 84 / 28 = 3, while 75 holds 2. The minimum
    // of 1 keeps the callers from dividing by zero when the row is very narrow.
    int perLine(int width) const { return std::max(1, (width + m_gap) / (m_itemSize + m_gap)); }

    int m_itemSize;
    int m_gap;
    QList<QWidget*> m_items;
};

} // namespace

// The value is clamped to 0 to 1, which keeps the thumb on the track in paintEvent.
SceneValueSlider::SceneValueSlider(const QString& label, double value, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(std::clamp(value, 0.0, 1.0))
{
    setObjectName(QStringLiteral("scene_value_slider"));
    // Only shows the value.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void SceneValueSlider::paintEvent(QPaintEvent* /*event*/)
{
    constexpr double kThumbRadius = 6;
    constexpr double kTrackHeight = 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(kTextSize);
    painter.setFont(font);
    painter.setPen(MainColors::light2);
    painter.drawText(QRectF(0, 0, width(), 14), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    // The label takes the top 14 pixels and the track is centred in what remains: a height of 30
    // puts it at 22.
    const double centreY = 14 + (height() - 14) / 2.0;
    // The track is inset by the thumb's radius so that the thumb is not cut off at either end. At
    // a width of 100 it runs from 6 to 94, and a value of 0.5 puts the thumb at 50.
    const double left = kThumbRadius;
    const double right = width() - kThumbRadius;
    const double thumbX = left + (right - left) * m_value;
    painter.setPen(Qt::NoPen);
    painter.setBrush(MainColors::middle2);
    painter.drawRoundedRect(QRectF(left, centreY - kTrackHeight / 2, right - left, kTrackHeight), 1, 1);
    painter.setBrush(MainColors::light3);
    // Drawn over the full track, and the thumb over both, so the order of these steps matters.
    painter.drawRoundedRect(QRectF(left, centreY - kTrackHeight / 2, thumbX - left, kTrackHeight), 1, 1);
    painter.setBrush(MainColors::ultraLight);
    painter.drawEllipse(QPointF(thumbX, centreY), kThumbRadius, kThumbRadius);
}

SceneGlobalIcon::SceneGlobalIcon(std::shared_ptr<IAssetFileManager> files, QString iconPath, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scene_global_icon"));
    setFixedSize(kSize, kSize);
    // With no file manager there is nothing to look up, so the icon goes straight to its error
    // state.
    if (!files) {
        m_phase = Phase::failed;
        return;
    }
    // The lookup can outlast the icon. The callback holds a QPointer, which turns null when the
    // icon is destroyed, and then drops the image.
    QPointer<SceneGlobalIcon> self(this);
    startDetached(lookUpIcon(std::move(files), std::move(iconPath), [self](const QImage& image) {
        if (self) {
            self->show(image);
        }
    }));
}

void SceneGlobalIcon::show(const QImage& image)
{
    m_image = image;
    m_phase = image.isNull() ? Phase::failed : Phase::shown;
    update();
}

void SceneGlobalIcon::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, kSize, kSize);
    switch (m_phase) {
    case Phase::loading:
        painter.setPen(QPen(MainColors::light2, 1.5));
        // Angles are in sixteenths of a degree: three quarters of a circle, clockwise from the
        // top. The inset keeps the pen inside the square.
        painter.drawArc(square.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
        break;
    case Phase::shown:
        painter.drawImage(square, m_image);
        break;
    case Phase::failed:
        AppIcons::paintGlyph(painter, square, QStringLiteral("error"), MainColors::light2);
        break;
    }
}

QString SceneDetailsView::savedOnText(const MicroDateTime& time, const QLocale& locale)
{
    const QDateTime local = time.toLocal().toDateTime();
    return QStringLiteral("Saved on ") + locale.toString(local, mediumDateFormat(locale)) + QLatin1Char(' ')
        + locale.toString(local.time(), hourMinuteFormat(locale));
}

// An unassigned button gives an empty text, and an exception becomes the text itself, so the
// caller can put the result in a label without handling errors.
QString SceneDetailsView::locationText(const ILocationAssetMetadataRepository& locations, int buttonIndex)
{
    try {
        const std::shared_ptr<Local> local = locations.localAtButtonLocation(buttonIndex);
        return local ? local->alias().aliasModel().name() : QString();
    } catch (...) {
        return QStringLiteral("Error: ") + errorText(std::current_exception());
    }
}

SceneDetailsView::SceneDetailsView(SceneConfigRef scene, const SceneDetailsSources& sources, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scene_details_view"));
    // The settings must be present, whereas the location source, the globals source and the file
    // manager may each be null.
    const SceneDetailsConfig& config = *sources.config;
    const Parameters& parameters = scene->parameters();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (config.showDateTime()) {
        m_savedOn = detailText(savedOnText(scene->updatedTime()), this);
        m_savedOn->setObjectName(QStringLiteral("scene_saved_on"));
        column->addWidget(m_savedOn);
    }
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kItemGap);
    if (config.showTriangle()) {
        row->addWidget(new TriangleIcon(kTriangleSize, parameters.trianglePosition(), this));
    }
    // The text column is made only when it will have content; an empty one would still add its
    // spacing to the row.
    if (config.showLocation() || config.showSituation() || config.showMood()) {
        auto* texts = new QVBoxLayout();
        texts->setSpacing(0);
        if (config.showLocation()) {
            m_location = detailText(
                sources.locations ? locationText(*sources.locations, parameters.buttonIndex()) : QString(),
                this);
            m_location->setObjectName(QStringLiteral("scene_location"));
            texts->addWidget(m_location);
        }
        if (config.showSituation()) {
            texts->addWidget(detailText(parameters.situation(), this));
        }
        if (config.showMood()) {
            texts->addWidget(detailText(parameters.mood(), this));
        }
        row->addLayout(texts);
    }
    if (config.showIntensity()) {
        row->addWidget(new SceneValueSlider(QStringLiteral("Intensity"), parameters.intensity(), this));
    }
    if (config.showGlobalsIntensity()) {
        row->addWidget(new SceneValueSlider(QStringLiteral("Globals"), parameters.globalsIntensity(), this));
    }
    row->addStretch(1);
    column->addLayout(row);
    if (config.showGlobals() && sources.globals) {
        auto* icons = new WrapRow(SceneGlobalIcon::kSize, kIconGap, this);
        // Walks the known globals and not the scene's codes, so the icons follow the repository's
        // order and a code with no matching global is passed over.
        for (const std::shared_ptr<Global>& global : sources.globals->globals()) {
            const QString code = global->alias().aliasModel().aliasProductionCode();
            // The test for an empty code keeps a global without one from matching an empty entry
            // in the scene's list.
            if (code.isEmpty() || !parameters.globalsProductionCodes().contains(code)) {
                continue;
            }
            auto* icon = new SceneGlobalIcon(sources.files, global->iconPath());
            m_globalIcons << icon;
            icons->add(icon);
        }
        column->addWidget(icons);
    }
}

} // namespace sonorell
