/*
 * Shows the active banners one after another in a web view with an Ok button below. initState
 * takes the first banner, and the web view is made only after the screen's first frame, so
 * m_currentUrl carries the address until then. Each Ok marks the current banner with the time it
 * was up and moves on to the next. The screen does not close itself after the last one: it waits
 * for the cubit to report the confirmed state and then closes its modal route.
 */
#include "common/widgets/banner/sr_web_view_screen.h"

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/services/usage_tracking/usage_tracker_data.h"
#include "common/utils/util.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/banner/sr_web_view_environment.h"
#include "common/widgets/banner/sr_web_view_page.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/modal/modal_route.h"
#include "platform/i_url_opener.h"
#include "utils/logger/logger.h"
#include "utils/time/clock.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <exception>

namespace sonorell {

namespace {

// The room a dialog leaves to the window's edges.
constexpr int kDialogSideInset = 40;
constexpr int kDialogTopInset = 24;
constexpr qreal kCornerRadius = 4;

void trace(const QString& text)
{
    Logger().at(SRWebViewScreen::kTypeName).level(Level::trace).log(text);
}

void reportShown(SRBannerType type)
{
    // A banner type without an info entry is still shown, but its showing is not reported.
    if (const SRBannerTypeInfo* info = bannerTypeInfo(type)) {
        UsageTracker::instance().report(UsageEvent::BannerShown, UsageTrackerBanner(info->usageId));
    }
}

} // namespace

// m_shownSince reads the member m_clock, as the parameter has been moved from by then, so the
// class has to declare m_clock before it.
SRWebViewScreen::SRWebViewScreen(std::shared_ptr<SRBannerActiveCubit> cubit,
    std::shared_ptr<const IClock> clock, std::shared_ptr<IUrlOpener> opener, QWidget* parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_clock(std::move(clock))
    , m_opener(std::move(opener))
    , m_shownSince(m_clock->now())
{
    setObjectName(QString::fromLatin1(kTypeName));
    trace(QStringLiteral("Constructed"));

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kInset, kInset, kInset, kInset);
    m_column->setSpacing(kButtonGap);
    // Holds the web view's place and takes the spare height, so the Ok button sits at the bottom
    // before showWebView swaps the view in.
    m_viewSlot = new QWidget(this);
    m_viewSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_column->addWidget(m_viewSlot, 1);
    m_ok = new RoundTextButton(QString::fromLatin1(kOkButtonKey), QStringLiteral("Ok"), [this] { onOk(); });
    m_column->addWidget(m_ok, 0, Qt::AlignHCenter);

    m_confirmed = m_cubit->listen([this](SRBannerActiveStates state) {
        if (state == SRBannerActiveStates::confirmed) {
            // Outside a modal route there is nothing to close, and the state is ignored.
            if (ModalRoute* route = ModalRoute::of(this)) {
                route->close();
            }
        }
    });
    initState();
}

SRWebViewScreen::~SRWebViewScreen() = default;

void SRWebViewScreen::initState()
{
    trace(QStringLiteral("enter initState"));
    if (!m_cubit->activeBanners().isEmpty()) {
        takeBanner(0);
    }
    m_allShown = m_cubit->activeBanners().isEmpty();
    if (!m_allShown) {
        // No page exists yet, so this only traces the address; showWebView loads it later from
        // m_currentUrl.
        loadRequest(m_currentUrl);
    }
    runAfterFirstFrame(this, [this] {
        // Has to come before showWebView, which takes the profile from current(). If making it
        // failed, that is null and the page uses the default profile.
        SRWebViewEnvironment::ensure();
        if (isVisible()) {
            setEnvironmentReady();
        }
    });
}

// The index must lie inside the active list. The usage report goes out here, when the banner is
// taken, not when its page has loaded.
void SRWebViewScreen::takeBanner(int index)
{
    const auto& [type, data] = m_cubit->activeBanners().at(index);
    m_currentType = type;
    m_currentUrl = data.bannerUrl;
    reportShown(type);
}

void SRWebViewScreen::setEnvironmentReady()
{
    m_environmentReady = true;
    showWebView();
}

void SRWebViewScreen::showWebView()
{
    try {
        auto* view = new QWebEngineView(this);
        // The view is the page's parent, so both go together.
        auto* page
            = new SRWebViewPage(SRWebViewEnvironment::current(), m_cubit->bannerHost(), m_opener, view);
        view->setPage(page);
        // Ok can be pressed before the view exists; m_currentUrl then already names the later
        // banner.
        if (!m_currentUrl.isEmpty()) {
            page->load(QUrl(m_currentUrl));
        }
        m_column->replaceWidget(m_viewSlot, view);
        // replaceWidget takes the placeholder out of the layout but leaves it a child of the
        // screen, so it has to be deleted here.
        m_viewSlot->deleteLater();
        m_viewSlot = view;
        m_webView = view;
        // Set last, so a failure before this leaves m_page null; loadRequest then skips the load
        // and Ok still works through the banners.
        m_page = page;
    } catch (...) {
        Logger().error(LogModule::banner,
            QStringLiteral("Failed to create the web view: ") + errorText(std::current_exception())
                + QStringLiteral("\n") + Util::currentStackText());
    }
}

void SRWebViewScreen::loadRequest(const QString& url)
{
    trace(QStringLiteral("load url ") + url);
    if (!m_page) {
        return;
    }
    try {
        m_page->load(QUrl(url));
    } catch (...) {
        SRExceptionHandler::instance().reportError(std::current_exception());
    }
}

void SRWebViewScreen::onOk()
{
    trace(QStringLiteral("ok pressed"));
    const std::chrono::milliseconds now = m_clock->now();
    // Whole seconds, cut off rather than rounded: 2900 ms counts as 2.
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(now - m_shownSince).count();
    m_cubit->markAsShown(m_currentType, seconds);

    // Walking by index relies on activeBanners() keeping the banners already marked; if they
    // dropped out, the next one would be skipped.
    ++m_index;
    if (m_index < m_cubit->activeBanners().size()) {
        takeBanner(m_index);
    } else {
        m_allShown = true;
    }
    // Uses the time read at the top, so the next banner's time starts exactly where this one's
    // ended.
    m_shownSince = now;
    update();
    if (!m_allShown) {
        loadRequest(m_currentUrl);
    }
}

QSize SRWebViewScreen::sizeHint() const
{
    // Leaves the inset free on both sides: a parent of 1000 by 700 gives 920 by 652. The fixed
    // size below serves a screen without a parent.
    if (const QWidget* holder = parentWidget()) {
        return holder->size() - QSize(2 * kDialogSideInset, 2 * kDialogTopInset);
    }
    return { 800, 600 };
}

void SRWebViewScreen::paintEvent(QPaintEvent*)
{
    // Only the rounded shape is filled, so what lies behind the screen shows at its corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MainColors::middle1);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

} // namespace sonorell
