/*
 * Greets a first installation and, once the terms of use stand accepted, hands the download
 * candidates to the download holder. The page builds its column of logo, gradient heading, size
 * card and button at construction. Pressing the button starts a detached coroutine, which may wait
 * for the terms dialog and then posts a single event to the holder. The coroutine holds the page
 * weakly, since the page can go away during that wait.
 */
#include "routes/content_update/welcome_page.h"

#include "common/blocs/download/download_bloc.h"
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/format.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/terms_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/stateful_sr_logo.h"
#include "common/widgets/theme/app_theme.h"
#include "routes/content_update/content_update_scope.h"
#include "routes/content_update/content_update_widgets.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kSideInset = 24;
constexpr int kLogoBox = 140;

// Sized in pixels rather than points, to match the layout's pixel spacings.
QFont appFont(int pixelSize, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The card of the one-time download with its size.
class DownloadCard : public QWidget {
public:
    explicit DownloadCard(qint64 totalSize)
    {
        setObjectName(QStringLiteral("welcome_download_card"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(0);
        auto* title = new QWidget;
        auto* titleRow = new QHBoxLayout(title);
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->setSpacing(0);
        // This stretch and the one after the caption share the spare width equally, which centres
        // icon and caption as one group.
        titleRow->addStretch(1);
        titleRow->addWidget(IconView::glyph(QStringLiteral("cloud_download"), AccentColors::color1, 28));
        titleRow->addSpacing(12);
        QLabel* caption = updateText(
            QStringLiteral("One-time download"), 18, Qt::white, Qt::AlignCenter, QFont::DemiBold);
        caption->setWordWrap(false);
        titleRow->addWidget(caption);
        titleRow->addStretch(1);
        layout->addWidget(title);
        layout->addSpacing(16);
        // The size is inserted into rich text, hence the escaping: a character such as < would
        // otherwise be read as markup.
        QLabel* body = updateText(
            QStringLiteral(
                "<p style=\"line-height:140%\">To experience truly immersive soundscapes, you will need to "
                "download <b style=\"color:#ffffff\">%1</b> of free high-quality adaptive audio.</p>")
                .arg(formatBytes(totalSize).toHtmlEscaped()),
            15, MainColors::ultraLight);
        body->setTextFormat(Qt::RichText);
        body->setObjectName(QStringLiteral("welcome_download_text"));
        layout->addWidget(body);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(MainColors::middle2, 1));
        painter.setBrush(MainColors::middle1);
        // A one-pixel pen is centred on the outline, so the rectangle is drawn in by half a pixel
        // on each side. In a card 300 wide the outline runs from 0.5 to 299.5, and the stroke
        // fills the first and last pixel columns instead of being cut off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace

// Candidates and batch size are only stored here; they reach the download holder when the button's
// action has passed the terms.
WelcomePage::WelcomePage(std::shared_ptr<const AppScope> scope, DownloadCandidates candidates,
    qint64 totalSize, int batchSize, QWidget* parent)
    : QWidget(parent)
    , m_downloads(requireInScope<DownloadBloc>(*scope))
    , m_candidates(std::move(candidates))
    , m_batchSize(batchSize)
    , m_download(new GradientElevatedButton(
          {}, QStringLiteral("Download"), [this] { startDetached(download(this)); }))
{
    setObjectName(QStringLiteral("welcome_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scrolling = new ScrollingColumn(kSideInset);
    QVBoxLayout* column = scrolling->column();
    // Centred in the page while it fits, rather than at the top.
    column->setAlignment(Qt::Alignment());
    // Together with the stretch at the end this halves the spare height; when there is none, the
    // spacings of 24 above and 16 below remain.
    column->addStretch(1);
    column->addSpacing(24);
    auto* logo = new StatefulSRLogo(GlowState::none, true);
    logo->setFixedSize(kLogoBox, kLogoBox);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addWidget(new GradientText(QStringLiteral("Welcome to Sonorell"), appFont(28, QFont::Bold)), 0,
        Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(updateText(QStringLiteral("We're glad you're here."), 16, MainColors::light3));
    column->addSpacing(32);
    column->addWidget(new DownloadCard(totalSize));
    column->addSpacing(32);
    column->addWidget(centredRow({ m_download }));
    column->addSpacing(16);
    column->addStretch(1);
    outer->addWidget(scrolling);
}

// Flag and version must both match. With kTosVersion at "1.0", a stored "0.9" brings the dialog
// back although the flag is true.
bool WelcomePage::termsAccepted()
{
    const Preferences& preferences = Preferences::instance();
    return preferences.tosAccepted() && preferences.tosVersion() == QString::fromLatin1(kTosVersion);
}

// Static, with a weak pointer, because the coroutine can outlive the page and a member version
// would then hold a dangling this.
QCoro::Task<void> WelcomePage::download(QPointer<WelcomePage> page)
{
    // Reported before the terms are checked, so a press counts even when the user then declines.
    UsageTracker::instance().report(UsageEvent::ContentUpdate_Update);
    if (!termsAccepted()) {
        const bool accepted = co_await TermsDialog::open(page);
        // Declining stores nothing, so the next press asks again.
        if (!accepted) {
            co_return;
        }
        Preferences& preferences = Preferences::instance();
        co_await preferences.setTosAccepted();
        co_await preferences.setTosVersion();
    }
    // The page may have been deleted during the waits above. The acceptance has been stored by
    // then, but no download starts.
    if (page) {
        page->m_downloads->add(StartDownloadsEvent(page->m_candidates, page->m_batchSize));
    }
}

GradientText::GradientText(QString text, QFont font, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_font(std::move(font))
{
    setObjectName(QStringLiteral("gradient_text"));
}

QSize GradientText::sizeHint() const
{
    // Measured with m_font, which paintEvent also uses, and not with the widget's own font. A text
    // 200 pixels wide asks for 202.
    const QFontMetrics metrics(m_font);
    return { metrics.horizontalAdvance(m_text) + 2, metrics.height() };
}

void GradientText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A copy, so that changing the coordinate mode leaves the shared constant alone.
    QLinearGradient gradient = GradientColors::gradientAccent;
    gradient.setCoordinateMode(QGradient::ObjectMode);
    painter.setFont(m_font);
    // Text is drawn with the pen, so the gradient has to be the pen's brush; the painter's own
    // brush has no effect on it.
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace sonorell
