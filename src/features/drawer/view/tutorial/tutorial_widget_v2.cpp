/*
 * Reads a Markdown document, splits it into pages and lets the user leaf through them. The
 * constructor shows a progress indicator and queues load(), which ends in the error view or in the
 * pages; from the last page, forward() leads to the completion message or runs the finishing
 * action. The labels, the buttons and the scaling of neighbouring pictures all follow m_current,
 * which moveTo() sets ahead of the animation and onPageChanged() corrects after a swipe.
 * showView() keeps one content widget at a time, so pointers into the pages have to be cleared
 * before the pages are replaced.
 */
#include "features/drawer/view/tutorial/tutorial_widget_v2.h"

#include "features/drawer/view/tutorial/markdown_text_block.h"

#include "common/constants/main_colors.h"
#include "common/utils/asset_resources.h"
#include "common/utils/page_controller.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/circular_progress_indicator.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/tabs/page_view.h"
#include "common/widgets/theme/app_theme.h"
#include "features/soundboard/view/painted_icon.h"
#include "utils/animation/curves.h"
#include "utils/responsive/responsive.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

constexpr int kTextInset = MarkdownTextBlock::kInset;
constexpr int kImageGap = 8;
// Below this a picture says too little; the page scrolls instead.
constexpr int kMinImageHeight = 120;
constexpr int kRowInset = 8;
constexpr int kIconSize = 24;
constexpr int kAppBarHeight = 56;
constexpr int kLogoSize = 120;
// White at alpha 0x61, which is 97 of 255 or about 38 percent. fromRgba keeps the alpha; the
// QColor constructor that takes a QRgb would drop it.
const QColor kDisabledIcon = QColor::fromRgba(0x61FFFFFF);

QFont appFont(double pixelSize, QFont::Weight weight = QFont::Normal)
{
    return MarkdownTextBlock::font(pixelSize, weight);
}

// White, centred and wrapped; the caller sets the font for the base size.
QLabel* whiteLabel(QWidget* parent)
{
    return dialogText(QString(), 14, QFont::Normal, Qt::AlignCenter, Qt::PlainText, parent);
}

// The image at the pixel size, smoothly scaled: costly on a large high-density window, so done
// once per size, and ahead of time for the pages next to the one shown.
QImage scaledCopy(const QImage& source, QSize pixels, qreal ratio)
{
    // The copy must have exactly the size asked for, because the callers compare sizes to tell
    // whether their copy is current. Keeping the aspect here could give a copy one pixel short,
    // which would then be scaled again at each paint.
    QImage scaled = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With the ratio set, a copy 600 pixels wide at ratio 2 is drawn 300 units wide; without it
    // the picture would come out twice as large.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// An image of the program's resources, contained in the width and the height given, centred, with
// a gap above and below. Scaled once per size; a paint only draws the scaled copy.
class TutorialImage : public QWidget {
public:
    // Starts at the full height allowed; PageFitter lowers it later through setImageHeight(). The
    // image is converted once to premultiplied ARGB, a format the raster painter blends without
    // converting at each paint.
    TutorialImage(QImage image, int maxHeight, QWidget* parent)
        : QWidget(parent)
        , m_image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        , m_maxHeight(maxHeight)
        , m_height(maxHeight)
    {
        // PageFitter and prepareNeighbours() find pictures by this name, since the class has no
        // Q_OBJECT and so no type of its own for findChildren() to match. Renaming it here alone
        // would stop both the fitting and the scaling ahead.
        setObjectName(QStringLiteral("tutorial_image"));
        setFixedHeight(maxHeight + 2 * kImageGap);
    }

    int maxHeight() const { return m_maxHeight; }
    // The height the picture is drawn in: at most its share of the viewer, less where the page's
    // text would not fit beside it otherwise.
    void setImageHeight(int height)
    {
        // std::clamp needs its lower bound no greater than the upper one, so a small maximum
        // lowers the floor as well. With a maximum of 480, a height of 60 becomes 120 and 300
        // stays 300; with a maximum of 90, the result is 90 whatever is asked.
        height = std::clamp(height, std::min(kMinImageHeight, m_maxHeight), m_maxHeight);
        // A new fixed height sends the content a layout request, on which PageFitter fits again.
        // The second pass arrives at the same height, and this test ends the round.
        if (height != m_height) {
            m_height = height;
            setFixedHeight(height + 2 * kImageGap);
            update();
        }
    }

    // Scales the image for the widget's present size and the ratio, unless already done.
    const QImage& prepare(qreal ratio)
    {
        // Rounded to whole device pixels: 333 by 250 at ratio 1.5 gives 500 by 375. The logical
        // size depends on the widget's width and height, so resizing either can make the copy out
        // of date.
        const QSize pixels = (QSizeF(logicalSize()) * ratio).toSize();
        if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
            m_scaled = scaledCopy(m_image, pixels, ratio);
        }
        return m_scaled;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QSize logical = logicalSize();
        painter.drawImage(
            QPointF((width() - logical.width()) / 2.0, kImageGap + (m_height - logical.height()) / 2.0),
            prepare(painter.device()->devicePixelRatioF()));
    }

private:
    // The largest size with the image's proportions that fits the box; a smaller image is enlarged
    // to it. An image of 800 by 600 in a box 600 wide and 300 high becomes 400 by 300, which
    // paintEvent() starts at x 100 and y 8.
    QSize logicalSize() const { return m_image.size().scaled(QSize(width(), m_height), Qt::KeepAspectRatio); }

    // Kept at full size, so that each scaling starts from the original and repeated resizing loses
    // no detail.
    QImage m_image;
    int m_maxHeight;
    // The height of the drawing box without the gaps; the widget itself is 2 * kImageGap taller.
    int m_height;
    // Its own size and pixel ratio tell prepare() whether it can be used again.
    QImage m_scaled;
};

// Keeps a page with pictures within its view where it can: the pictures give up height (down to
// a floor) so that the whole text is seen without scrolling, its last line never cut by the edge.
class PageFitter : public QObject {
public:
    PageFitter(QScrollArea* page, QWidget* content)
        : QObject(page)
        , m_page(page)
        , m_content(content)
    {
        // The viewport is watched rather than the scroll area, because its size is what the
        // content really gets beside a visible scroll bar.
        page->viewport()->installEventFilter(this);
        // A new font size reflows the text without resizing the view.
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize && watched == m_page->viewport())
            || (event->type() == QEvent::LayoutRequest && watched == m_content)) {
            fit();
        }
        // The events are only observed; returning true would keep them from the watched widgets.
        return false;
    }

private:
    // Subtracts the height the text needs at the view's width from the view's height and shares
    // the rest equally among the pictures. With a view 600 high, text of 250 and two pictures, 600
    // - 250 - 32 leaves 318, or 159 each. With text of 500 the share is 34, which setImageHeight()
    // raises to the floor of 120, and the page scrolls.
    void fit()
    {
        const QSize view = m_page->viewport()->size();
        int text = 0;
        for (const QWidget* block : m_content->findChildren<MarkdownTextBlock*>()) {
            text += block->heightForWidth(view.width());
        }
        QList<TutorialImage*> images;
        // Searched by name because the picture class has no meta-object of its own; the cast then
        // confirms the type.
        for (QWidget* widget : m_content->findChildren<QWidget*>(QStringLiteral("tutorial_image"))) {
            if (auto* image = dynamic_cast<TutorialImage*>(widget)) {
                images << image;
            }
        }
        // The fitter is also installed on a page whose pictures all failed to load and were
        // replaced by labels. The list is empty then, and the division below would be by zero.
        if (images.isEmpty()) {
            return;
        }
        const int room = view.height() - text - static_cast<int>(images.size()) * 2 * kImageGap;
        const int each = room / static_cast<int>(images.size());
        for (TutorialImage* image : images) {
            image->setImageHeight(std::min(image->maxHeight(), each));
        }
    }

    QScrollArea* m_page;
    QWidget* m_content;
};

// Image references name files of the program's resources, never of the file system.
QString resourcePath(const QString& path)
{
    QString relative = path;
    // Every leading colon and slash goes before one prefix is put back, so `assets/a.png`,
    // `/assets/a.png` and `:/assets/a.png` all give `:/assets/a.png`.
    while (relative.startsWith(QLatin1Char(':')) || relative.startsWith(QLatin1Char('/'))) {
        relative.remove(0, 1);
    }
    return QStringLiteral(":/") + relative;
}

// Gives the picture, or a red label in its place when the resource is absent or can't be decoded,
// so the rest of the page can still be read. The label quotes the path as the document wrote it,
// not the resource path tried.
QWidget* imageBlock(const QString& path, int maxHeight, QWidget* parent)
{
    QImage image(resourcePath(path));
    if (!image.isNull()) {
        return new TutorialImage(std::move(image), maxHeight, parent);
    }
    QLabel* missing = whiteLabel(parent);
    missing->setObjectName(QStringLiteral("tutorial_image_missing"));
    missing->setContentsMargins(kTextInset, kImageGap, kTextInset, kImageGap);
    missing->setText(QString::fromLatin1(TutorialWidgetV2::kImageNotFound) + path);
    QPalette palette = missing->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    missing->setPalette(palette);
    return missing;
}

// The logo drawn at a fixed size, scaled once per pixel ratio.
class LogoView : public QWidget {
public:
    explicit LogoView(QWidget* parent)
        : QWidget(parent)
        , m_image(QString::fromLatin1(TutorialWidgetV2::kLogoAsset))
    {
        setObjectName(QStringLiteral("tutorial_completion_logo"));
        setFixedSize(kLogoSize, kLogoSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        // At ratio 2 the copy is 240 pixels square. A logo that failed to load is left out here,
        // since its null copy would never reach the wanted size and would be tried at each paint;
        // drawing the null copy leaves the square blank.
        if (m_scaled.size() != pixels && !m_image.isNull()) {
            m_scaled = scaledCopy(m_image, pixels, ratio);
        }
        painter.drawImage(QPointF(0, 0), m_scaled);
    }

private:
    QImage m_image;
    QImage m_scaled;
};

} // namespace

TutorialWidgetV2::TutorialWidgetV2(TutorialType type, std::function<void()> onFinished, double height,
    bool showCompletionMessage, QWidget* parent)
    : TutorialWidgetV2(tutorialAssetPath(type), std::move(onFinished), height, showCompletionMessage, parent)
{
}

// Only the waiting view exists when this returns: pages() is empty and view() is `loading` until
// the event loop runs load(). The timer is tied to the viewer, so destroying it first drops the
// call. `height` is kept as given and isn't updated on a resize, so the cap on picture heights
// stays as it was at the start.
TutorialWidgetV2::TutorialWidgetV2(QString documentPath, std::function<void()> onFinished, double height,
    bool showCompletionMessage, QWidget* parent)
    : QWidget(parent)
    , m_documentPath(std::move(documentPath))
    , m_onFinished(std::move(onFinished))
    , m_height(height)
    , m_showCompletionMessage(showCompletionMessage)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("tutorial_viewer"));
    auto* waiting = new QWidget(this);
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new CircularProgressIndicator(MainColors::light1, waiting), 0, Qt::AlignCenter);
    showView(View::loading, waiting);
    // Loaded once, after the viewer is in place, like any asset read.
    QTimer::singleShot(0, this, &TutorialWidgetV2::load);
}

TutorialWidgetV2::~TutorialWidgetV2() = default;

void TutorialWidgetV2::load()
{
    initAssetResources();
    QFile file(m_documentPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // This view is final, as load() isn't queued again. The label pointers stay null, which
        // applyFontSize() and refreshPosition() allow for.
        QLabel* error = whiteLabel(this);
        error->setObjectName(QStringLiteral("tutorial_error"));
        error->setFont(appFont(baseFontSize()));
        error->setText(QString::fromLatin1(kLoadError));
        showView(View::error, error);
        return;
    }
    m_pages = MarkdownPageV2::split(QString::fromUtf8(file.readAll()));
    showView(View::pages, buildPages());
}

void TutorialWidgetV2::showView(View view, QWidget* content)
{
    m_view = view;
    if (m_content) {
        m_stack->removeWidget(m_content);
        // Deleted later rather than at once, because the call can come from the forward button
        // inside the old content, which must outlive its own click handler.
        m_content->deleteLater();
    }
    m_content = content;
    m_stack->addWidget(content);
    m_stack->setCurrentWidget(content);
}

QWidget* TutorialWidgetV2::buildPages()
{
    auto* root = new QWidget(this);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, kRowInset, 0, 0);
    column->setSpacing(0);

    m_position = whiteLabel(root);
    m_position->setObjectName(QStringLiteral("tutorial_position"));
    m_title = whiteLabel(root);
    m_title->setObjectName(QStringLiteral("tutorial_title"));
    column->addWidget(m_position);
    column->addWidget(m_title);

    m_controller = new PageController(0, AnimationClock::current(), root);
    m_pageView = new PageView(m_controller, root);
    m_pageView->setObjectName(QStringLiteral("tutorial_pages"));
    std::vector<QWidget*> pages;
    for (const MarkdownPageV2& page : m_pages) {
        pages.push_back(buildPage(page));
    }
    m_pageView->setPages(pages);
    // Connected after the pages are set, while m_current is 0. A change of page reported before
    // the buttons exist would end in refreshPosition(), which tests m_position alone and would
    // then use null buttons.
    connect(m_pageView, &PageView::pageChanged, this, &TutorialWidgetV2::onPageChanged);
    // Once a move has settled and its page is painted, the pages the next move may reach get their
    // pictures scaled, so that no frame of a move waits for one.
    connect(m_pageView, &PageView::scrollNotification, this, [this](ScrollNotificationKind kind) {
        if (kind == ScrollNotificationKind::end) {
            QTimer::singleShot(0, this, &TutorialWidgetV2::prepareNeighbours);
        }
    });
    // No move has ended when the pages first appear, so the first preparation is queued here.
    QTimer::singleShot(0, this, &TutorialWidgetV2::prepareNeighbours);
    column->addWidget(m_pageView, 1);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(kRowInset, kRowInset, kRowInset, kRowInset);
    // The glyph's colour is chosen while painting, from m_current at that moment, so a change of
    // page needs a repaint and no new icon. The click tests the range itself, since moveTo()
    // doesn't.
    m_back = new MyIconButton(
        QStringLiteral("tutorial_back_button"),
        new PaintedIcon(
            [this](QPainter& painter, const QRectF& box) {
                AppIcons::paintGlyph(painter, box, QStringLiteral("arrow_back"),
                    m_current > 0 ? QColor(Qt::white) : kDisabledIcon);
            },
            kIconSize),
        [this] {
            if (m_current > 0) {
                moveTo(m_current - 1);
            }
        },
        root);
    m_forward = new MyIconButton(
        QStringLiteral("tutorial_forward_button"),
        new PaintedIcon(
            [this](QPainter& painter, const QRectF& box) {
                AppIcons::paintGlyph(painter, box,
                    isLastPage() ? QStringLiteral("check") : QStringLiteral("arrow_forward"), Qt::white);
            },
            kIconSize),
        [this] { forward(); }, root);
    m_back->setToolTip(QStringLiteral("Previous page"));
    m_forward->setToolTip(QStringLiteral("Next page"));
    row->addWidget(m_back);
    row->addStretch(1);
    row->addWidget(m_forward);
    column->addLayout(row);

    m_current = 0;
    // These calls come last because they use the labels, the buttons and the text blocks made
    // above; buildPage() gives the blocks a scale but no base size.
    applyFontSize();
    refreshPosition();
    return root;
}

// A page without pictures is one text block holding the whole body at scale 1. A page with
// pictures becomes a column of blocks in the document's order, with larger text and a fitter that
// trades picture height for room.
QWidget* TutorialWidgetV2::buildPage(const MarkdownPageV2& page)
{
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("tutorial_page"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(AppScrollBehavior::thinScrollBarStyle());
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!page.hasImages()) {
        column->addWidget(new MarkdownTextBlock(page.body, 1, content));
    } else {
        // A viewer height of 800 allows 480 for each picture. This is the upper limit; the fitter
        // may go below it.
        const int imageHeight = static_cast<int>(m_height * kImageHeightShare);
        for (const MarkdownPageV2::Block& block : page.blocks()) {
            if (block.kind == MarkdownPageV2::Block::Kind::text) {
                column->addWidget(new MarkdownTextBlock(block.content, kTextWithImagesScale, content));
            } else {
                column->addWidget(imageBlock(block.content, imageHeight, content));
            }
        }
    }
    // Takes up the spare height, so that a short page sits at the top instead of spreading its
    // blocks apart.
    column->addStretch(1);
    scroll->setWidget(content);
    if (page.hasImages()) {
        // The scroll area is its parent and deletes it with the page, so no pointer is kept.
        new PageFitter(scroll, content);
    }
    // The scroll area paints its content's background by default; the page lies on the viewer's.
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget* TutorialWidgetV2::buildCompletionMessage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tutorial_completion"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, MainColors::dark);
    page->setPalette(palette);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kTextInset, 0, kTextInset, kTextInset);
    // The fixed space above is 56 and the bottom margin 16, so between the equal stretches the
    // message sits about 20 below the middle.
    column->addSpacing(kAppBarHeight);
    column->addStretch(1);
    column->addWidget(new LogoView(page), 0, Qt::AlignHCenter);
    column->addSpacing(kTextInset);
    QLabel* text = whiteLabel(page);
    text->setObjectName(QStringLiteral("tutorial_completion_text"));
    text->setFont(appFont(baseFontSize()));
    text->setText(QString::fromLatin1(kCompletionMessage));
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

void TutorialWidgetV2::moveTo(int page)
{
    // Set before the animation starts, so that the labels change at once and a second quick click
    // counts from the target: two clicks on index 2 aim at 4. The callers make sure that the index
    // exists.
    m_current = page;
    refreshPosition();
    m_controller->animateToPage(page, kPageMove, Curves::easeInOut());
}

void TutorialWidgetV2::prepareNeighbours()
{
    // A queued call can still arrive after the completion message has replaced the pages and
    // cleared this pointer.
    if (!m_pageView) {
        return;
    }
    const std::vector<QWidget*>& pages = m_pageView->pages();
    // At either end one neighbour doesn't exist: on index 0, the index -1 is skipped and only 1 is
    // prepared.
    for (const int page : { m_current - 1, m_current + 1 }) {
        if (page < 0 || page >= static_cast<int>(pages.size())) {
            continue;
        }
        for (QWidget* image :
            pages[static_cast<std::size_t>(page)]->findChildren<QWidget*>(QStringLiteral("tutorial_image"))) {
            if (auto* prepared = dynamic_cast<TutorialImage*>(image)) {
                // The copy is reused only if the later paint asks for the same size and ratio;
                // otherwise prepare() scales again then.
                prepared->prepare(devicePixelRatioF());
            }
        }
    }
}

// Takes over the page reached by a swipe. After moveTo() the index already matches, so the report
// of its target changes nothing.
void TutorialWidgetV2::onPageChanged(int page)
{
    if (page != m_current) {
        m_current = page;
        refreshPosition();
    }
}

void TutorialWidgetV2::forward()
{
    if (!isLastPage()) {
        moveTo(m_current + 1);
        return;
    }
    if (m_showCompletionMessage) {
        // showView() is about to delete the pages. The getters hand these pointers out, and
        // refreshPosition(), applyFontSize() and prepareNeighbours() test them, so none may be
        // left pointing at a deleted widget.
        m_position = nullptr;
        m_title = nullptr;
        m_pageView = nullptr;
        m_back = nullptr;
        m_forward = nullptr;
        m_controller = nullptr;
        showView(View::completed, buildCompletionMessage());
        return;
    }
    // Last: the action may close the screen that holds the viewer.
    if (m_onFinished) {
        m_onFinished();
    }
}

void TutorialWidgetV2::refreshPosition()
{
    if (!m_position) {
        return;
    }

    // The index counts from 0 and the label from 1: index 2 of 7 pages reads 3/7.
    m_position->setText(QStringLiteral("%1/%2").arg(m_current + 1).arg(m_pages.size()));
    // value() gives a default page for an index outside the list, where the subscript operator
    // would not be allowed.
    m_title->setText(m_pages.value(m_current).title);
    // Only the back button is ever disabled; on the last page the forward button remains in use as
    // the check mark.
    m_back->setEnabled(m_current > 0);
    m_back->update();
    m_forward->update();
    // The icons choose their glyph and colour when they paint, so they have to be repainted after
    // each change of m_current.
    for (auto* icon : { m_back->content(), m_forward->content() }) {
        if (icon) {
            icon->update();
        }
    }
}

double TutorialWidgetV2::baseFontSize() const
{
    return Responsive::calculateFontSize(ResponsiveBuilder::windowSize(this));
}

// Serves every view after loading: the label pointers are null outside the pages view, and a
// search that finds nothing does nothing. A base size of 16 gives a bold title of 40 and text of
// 24 on pages with pictures.
void TutorialWidgetV2::applyFontSize()
{
    m_fontSize = baseFontSize();
    if (m_position) {
        m_position->setFont(appFont(m_fontSize));
        m_title->setFont(appFont(m_fontSize * kTitleScale, QFont::Bold));
    }
    for (auto* text : findChildren<QLabel*>(QStringLiteral("tutorial_completion_text"))) {
        text->setFont(appFont(m_fontSize));
    }
    for (auto* block : findChildren<MarkdownTextBlock*>()) {
        block->setBaseFontSize(m_fontSize);
    }
}

void TutorialWidgetV2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Nothing is sized while loading, as the views built later set their own fonts. Afterwards the
    // fonts are touched only if the base size really changed, which spares a new layout of the
    // text on most steps of a resize.
    if (m_view != View::loading && baseFontSize() != m_fontSize) {
        applyFontSize();
    }
}

} // namespace sonorell
