/*
 * Draws the download step of a content update as a page holding one child view, chosen by the
 * phase of the download bloc. Control runs in a loop: a state change calls rebuild(), which builds
 * the matching view, and the buttons in that view send events back to the bloc, which answers with
 * the next state. The startup, demo mode and orchestration states only steer which choices are
 * offered and how the user leaves. Work that can outlast the page, such as the close dialog and
 * the developer cache check, runs in detached coroutines that hold a QPointer and test it before
 * touching a widget.
 */
#include "routes/content_update/download_page.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/download/download_bloc.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/services/download/download_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/format.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/navigation/i_navigator.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "routes/content_update/content_update_scope.h"
#include "routes/content_update/content_update_widgets.h"
#include "routes/content_update/welcome_page.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kGap = 26;
constexpr int kButtonGap = 10;
constexpr int kListInset = 16;
constexpr int kTextSize = 16;

// The default branch means that a reason other than update or repair, including one added later,
// is shown as "New".
QWidget* reasonTag(DownloadReason reason)
{
    switch (reason) {
    case DownloadReason::update:
        return trailingText(QStringLiteral("Update"), UpdateColors::blue);
    case DownloadReason::repair:
        return trailingText(QStringLiteral("Reinstall"), UpdateColors::orange);
    default:
        return trailingText(QStringLiteral("New"), UpdateColors::green);
    }
}

void report(UsageEvent event)
{
    UsageTracker::instance().report(event);
}

} // namespace

// m_scope is initialised first, and the lookups after it read the member because the parameter has
// been moved from. The demo mode bloc and the download service come from find() and may be null,
// so their uses in this class are guarded; the other lookups are treated as present from here on.
DownloadPage::DownloadPage(std::shared_ptr<const AppScope> scope, int batchSize, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_batchSize(batchSize)
    , m_downloads(requireInScope<DownloadBloc>(*m_scope))
    , m_orchestration(requireInScope<UpdateOrchestrationBloc>(*m_scope))
    , m_startup(requireInScope<StartupCubit>(*m_scope))
    , m_demoMode(m_scope->find<DemoModeBloc>())
    , m_navigator(requireInScope<INavigator>(*m_scope))
    , m_downloadService(m_scope->find<DownloadService>())
{
    setObjectName(QStringLiteral("download_page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The callback ignores the state it is given, as rebuild() reads the bloc itself. The first
    // drawing and later changes therefore share one path.
    bindState(*this, *m_downloads, [this](const DownloadState&) { rebuild(); });
    // Draws the state the bloc already holds, so the page is not blank until the next change.
    rebuild();
}

DownloadPage::~DownloadPage() = default;

// Tasks that are running, completed or failed are skipped, so the result can be shorter than
// state.tasks(). The confirmation counts and starts exactly this list.
DownloadCandidates DownloadPage::queuedCandidates(const DownloadState& state)
{
    DownloadCandidates candidates;
    for (const DownloadTask& task : state.tasks()) {
        if (std::holds_alternative<DownloadQueued>(task)) {
            candidates << candidateOf(task);
        }
    }
    return candidates;
}

// There are two ways through: a progress state following another one swaps only the body below the
// logo, while the other cases build a complete view and hand it to replaceView().
void DownloadPage::rebuild()
{
    const DownloadState& state = m_downloads->state();
    QWidget* next = nullptr;
    switch (state.phase()) {
    case DownloadPhase::idle:
        next = idleView();
        break;
    case DownloadPhase::confirmation:
        next = confirmationView(state);
        break;
    case DownloadPhase::progress:
        // Both tests are needed. m_shownPhase is empty before the first drawing and differs after
        // another phase, and m_progressBody turns null once its widget is deleted; in either case
        // there is no body to replace and the full view is built.
        if (m_shownPhase == DownloadPhase::progress && m_progressBody) {
            // Only the rows and counts change: the pulsing logo keeps its rhythm.
            QWidget* body = progressBody(state);
            // replaceWidget() puts the new body in the old one's place but does not delete the old
            // one, which stays a child of the view. It is hidden at once so the two do not
            // overlap, and deleted on a later turn because its own button may have led to this
            // call.
            m_view->layout()->replaceWidget(m_progressBody, body);
            m_progressBody->hide();
            m_progressBody->deleteLater();
            m_progressBody = body;
            return;
        }
        next = progressView(state);
        break;
    case DownloadPhase::completed:
        next = completedView(state);
        break;
    case DownloadPhase::failed:
        next = failedView(state);
        break;
    }
    // Remembered for the next rebuild. After progress, failed, progress the last step builds a
    // full view again, even if the first body is still waiting to be deleted.
    m_shownPhase = state.phase();
    replaceView(*this, m_view, next);
}

QWidget* DownloadPage::idleView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(updateLogo(GlowState::none, false));
    layout->addSpacing(kGap);
    layout->addWidget(updateText(QStringLiteral("No Assets found to update!"), kTextSize, Qt::white));
    layout->addSpacing(kGap);
    // The handler keeps its own reference to the navigator, so it does not depend on the page
    // while navigation takes the page away.
    layout->addWidget(centredRow({ new GradientElevatedButton(
        {}, QStringLiteral("Back"), [navigator = m_navigator] { navigator->go(QStringLiteral("/")); }) }));
    layout->addStretch(1);
    return view;
}

// Lists the queued candidates with their reasons and asks whether to download now. Developers also
// get a button to clear downloads, the cache overview and the aliases deleted in this run.
QWidget* DownloadPage::confirmationView(const DownloadState& state)
{
    const DownloadCandidates candidates = queuedCandidates(state);
    const qint64 total = state.totalSize();
    // A first installation with something to download gets the welcome page as its whole view,
    // with the same candidates, total and batch size. With a total of zero it falls through to the
    // ordinary view.
    if (m_startup->state().isFirstInstallation() == true && total != 0) {
        return new WelcomePage(m_scope, candidates, total, m_batchSize);
    }
    const bool developer = Util::isDeveloper();
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (developer) {
        // The handler captures the service, which may be null; a press then does nothing. Clearing
        // is started detached because a button handler cannot await it.
        layout->addWidget(centredRow(
            { new RoundTextButton({}, QStringLiteral("[Clear all Downloads]"), [service = m_downloadService] {
                if (service) {
                    startDetached(service->clearAllDownloads());
                }
            }) }));
    }
    layout->addWidget(updateLogo(GlowState::none, false));
    layout->addSpacing(kGap);
    const qsizetype count = candidates.size();
    // One queued candidate reads "1 new Asset", while 0 or 3 read "0 new Assets" and "3 new
    // Assets". The size text is escaped because the label is rich text; the bold tags around the
    // count are meant to be interpreted.
    QLabel* question
        = updateText(QStringLiteral("You have <b>%1</b> new %2 (%3) to update. Would you like to update "
                                    "it now or later?")
                         .arg(count)
                         .arg(count == 1 ? QStringLiteral("Asset") : QStringLiteral("Assets"))
                         .arg(formatBytes(total).toHtmlEscaped()),
            kTextSize, Qt::white);
    question->setTextFormat(Qt::RichText);
    question->setObjectName(QStringLiteral("download_question"));
    layout->addWidget(question);
    // The overview covers all tasks of the state, not just the queued ones, so its cached and
    // missing numbers can add up to more than the count in the question.
    if (developer && m_downloadService) {
        DownloadCandidates all;
        for (const DownloadTask& task : state.tasks()) {
            all << candidateOf(task);
        }
        layout->addWidget(new DevCacheOverview(m_downloadService, all));
    }
    auto* list = new ScrollingColumn(kListInset);
    for (const auto& candidate : candidates) {
        list->column()->addWidget(statusRow(
            std::nullopt, new AliasModelWidget(candidate->alias()), reasonTag(candidate->reason())));
    }
    const QList<Alias> deleted = developerDeletedAliases();
    if (!deleted.isEmpty()) {
        list->column()->addWidget(divider());
        list->column()->addWidget(updateText(
            QStringLiteral("Assets deleted (%1):").arg(deleted.size()), kTextSize, Qt::white, Qt::AlignLeft));
        for (const Alias& alias : deleted) {
            list->column()->addWidget(statusRow(std::nullopt, new AliasModelWidget(alias.aliasModel()),
                trailingText(QStringLiteral("Delete"), UpdateColors::redAccent)));
        }
    }
    layout->addWidget(list, 1);
    layout->addSpacing(kGap);
    // A total of zero leaves out both buttons, since there is nothing to download or to put off.
    if (total != 0) {
        // The handlers copy the candidates, because the local list is gone when a button is
        // pressed. A press thus acts on the plan that was shown.
        QList<QWidget*> buttons { new GradientElevatedButton(
            {}, QStringLiteral("Update"), [this, candidates] { update(candidates); }) };
        // Without a demo mode bloc the page counts as not in demo mode. When demo mode is enabled,
        // Update is the sole choice.
        const bool demo = m_demoMode && std::holds_alternative<DemoEnabled>(m_demoMode->state());
        if (!demo) {
            buttons << dialogGap(kButtonGap, 0)
                    << new RoundTextButton(
                           {}, QStringLiteral("Later"), [this, candidates] { later(candidates); });
        }
        layout->addWidget(centredRow(buttons));
    }
    return view;
}

// Sends the event and leaves the widgets alone; the view changes when the bloc reports a new
// phase.
void DownloadPage::update(const DownloadCandidates& candidates)
{
    report(UsageEvent::ContentUpdate_Update);
    m_downloads->add(StartDownloadsEvent(candidates, m_batchSize));
}

// The use is reported before the branch, so it counts even if the user then chooses to download in
// the dialog. The startup state is read at the moment of the press, not when the view was built.
void DownloadPage::later(const DownloadCandidates& candidates)
{
    report(UsageEvent::ContentUpdate_Later);
    if (m_startup->state().isFirstInstallation() == true) {
        startDetached(askToCloseApp(this, candidates));
        return;
    }
    m_downloads->add(CancelDownloadsEvent());
}

// Static, with its arguments taken by value, because the coroutine goes on after later() has
// returned and perhaps after the page is gone. A reference to the candidates or a plain page
// pointer could dangle across the wait.
QCoro::Task<void> DownloadPage::askToCloseApp(QPointer<DownloadPage> page, DownloadCandidates candidates)
{
    // The button handlers are created before the dialog that contains them, so they share this
    // initially empty pointer, which is filled in once the dialog exists. It also turns null if
    // the dialog is destroyed.
    auto handle = std::make_shared<QPointer<AttentionDialog>>();
    // Makes a handler that closes the dialog's route with the given value. That value becomes the
    // result awaited below: true for "Download", false for "Close app".
    auto answer = [handle](bool value) {
        return [handle, value] {
            if (*handle) {
                if (ModalRoute* route = ModalRoute::of(*handle)) {
                    route->close(QVariant(value));
                }
            }
        };
    };
    auto* dialog = new AttentionDialog(updateText(QString::fromUtf8(kCloseAppText), 14, Qt::white),
        { new GradientElevatedButton({}, QStringLiteral("Download"), answer(true)),
            dialogGap(AttentionDialog::kActionGap, 0),
            new RoundTextButton({}, QStringLiteral("Close app"), answer(false)) },
        QString::fromUtf8(kCloseAppTitle), false);
    *handle = dialog;
    ModalRouteOptions options;
    options.barrierDismissible = false;
    auto opened = ModalLayer::of(page)->open(dialog, options);
    const std::optional<QVariant> result = co_await std::move(opened);
    // Only the two buttons answer; a route closed with the window behind it decides nothing.
    if (!result) {
        co_return;
    }
    if (!result->toBool()) {
        co_await Util::killApp();
        co_return;
    }
    // The page may have been destroyed while the dialog was open, so it is tested again after the
    // wait. Without it there is no bloc to reach and the answer is dropped.
    if (page) {
        page->m_downloads->add(StartDownloadsEvent(candidates, page->m_batchSize));
    }
}

// The body must sit directly in this view's layout and be stored in m_progressBody, because
// rebuild() looks for it there when it swaps the rows.
QWidget* DownloadPage::progressView(const DownloadState& state)
{
    QWidget* view = nullptr;
    QVBoxLayout* layout = newLogoColumn(view, GlowState::none, true);
    m_progressBody = progressBody(state);
    layout->addWidget(m_progressBody, 1);
    return view;
}

// Builds a fresh body on each call and leaves m_progressBody to the callers, as rebuild() still
// needs the old one for the swap.
QWidget* DownloadPage::progressBody(const DownloadState& state)
{
    int done = 0;
    auto* list = new ScrollingColumn(kListInset);
    for (const DownloadTask& task : state.tasks()) {
        // Failed tasks count as done too, so the header tells how many tasks have ended, not how
        // many succeeded. With 10 tasks, 3 completed, 1 failed and 2 running, it reads
        // "Downloading assets (4 of 10)".
        if (std::holds_alternative<DownloadCompleted>(task) || std::holds_alternative<DownloadFailed>(task)) {
            ++done;
        }
        // Only running tasks get a row; queued and ended ones appear in the header's numbers
        // alone. The progress is a fraction, so 0.456 fills the bar to that share and is rounded
        // to "46%".
        if (const auto* running = std::get_if<DownloadInProgress>(&task)) {
            auto* item = new QWidget;
            auto* itemLayout = new QVBoxLayout(item);
            itemLayout->setContentsMargins(0, 0, 0, 0);
            itemLayout->setSpacing(4);
            itemLayout->addWidget(new AliasModelWidget(running->candidate->alias()));
            itemLayout->addWidget(new LinearProgressBar(running->progress));
            list->column()->addWidget(statusRow(std::nullopt, item,
                trailingText(
                    QString::number(qRound(running->progress * 100)) + QStringLiteral("%"), Qt::white)));
        }
    }
    const bool cancelled = state.cancelled();
    QWidget* body = nullptr;
    QVBoxLayout* layout = newColumn(body);
    layout->addWidget(list, 1);
    layout->addSpacing(kGap);
    QLabel* header = updateText(QStringLiteral("Downloading %1 (%2 of %3)")
                                    .arg(done < 2 ? QStringLiteral("asset") : QStringLiteral("assets"))
                                    .arg(done)
                                    .arg(state.tasks().size()),
        kTextSize, Qt::white);
    header->setObjectName(QStringLiteral("download_progress_header"));
    layout->addWidget(header);
    layout->addSpacing(kGap);
    if (cancelled) {
        layout->addWidget(updateText(QStringLiteral("download canceled..."), kTextSize, Qt::white));
        layout->addSpacing(kGap);
    }
    // Background just sends an event and so needs only the bloc. Cancel goes through cancel(),
    // which also arranges the way home.
    layout->addWidget(
        centredRow({ new RoundTextButtonV2(
                         {}, QStringLiteral("Background"),
                         [downloads = m_downloads] { downloads->add(MoveToBackground(true)); }, cancelled),
            dialogGap(kButtonGap, 0),
            new RoundTextButtonV2(
                {}, QStringLiteral("Cancel"), [this] { cancel(); }, cancelled) }));
    layout->addSpacing(kGap);
    return body;
}

// If the run has already completed, there is no later completion to wait for, so the page goes
// home directly and sends no cancel event.
void DownloadPage::cancel()
{
    if (m_orchestration->phase() == UpdateOrchestrationPhase::completed) {
        m_navigator->go(QStringLiteral("/"));
        return;
    }
    // Keep this ahead of the cancel event: sending first could let the completed phase pass before
    // anything listens for it.
    new HomeAfterCompletion(*this, *m_orchestration, *m_navigator);
    m_downloads->add(CancelDownloadsEvent());
}

// The scrolling list itself is the view, with no logo or buttons. Tasks that did not complete are
// left out.
QWidget* DownloadPage::completedView(const DownloadState& state)
{
    auto* list = new ScrollingColumn(kListInset);
    for (const DownloadTask& task : state.tasks()) {
        if (std::holds_alternative<DownloadCompleted>(task)) {
            list->column()->addWidget(
                statusRow(StatusMark { QStringLiteral("check_circle"), UpdateColors::green },
                    new AliasModelWidget(candidateOf(task)->alias())));
        }
    }
    return list;
}

// Shows the failed tasks alone, with the error text under each alias instead of at the end of the
// row. Retry and Skip act on the bloc as a whole, not on single rows.
QWidget* DownloadPage::failedView(const DownloadState& state)
{
    auto* list = new ScrollingColumn(kListInset);
    for (const DownloadTask& task : state.tasks()) {
        if (std::holds_alternative<DownloadFailed>(task)) {
            list->column()->addWidget(statusRow(StatusMark { QStringLiteral("error"), UpdateColors::red },
                new AliasModelWidget(candidateOf(task)->alias()), nullptr,
                QStringLiteral("Download failed")));
        }
    }
    const bool cancelled = state.cancelled();
    QWidget* view = nullptr;
    QVBoxLayout* layout = newLogoColumn(view, GlowState::error, false);
    layout->addWidget(list, 1);
    layout->addSpacing(kGap);
    // Both handlers capture the bloc, and Retry the batch size, by value, so neither reaches back
    // into the page.
    layout->addWidget(centredRow(
        { new RoundTextButtonV2(
              {}, QStringLiteral("Retry"),
              [downloads = m_downloads, batch = m_batchSize] { downloads->add(RetryDownloadsEvent(batch)); },
              cancelled),
            dialogGap(kButtonGap, 0),
            new RoundTextButtonV2(
                {}, QStringLiteral("Skip"),
                [downloads = m_downloads] { downloads->add(SkipDownloadsEvent()); }, cancelled) }));
    layout->addSpacing(kGap);
    return view;
}

DevCacheOverview::DevCacheOverview(
    std::shared_ptr<DownloadService> downloadService, DownloadCandidates candidates, QWidget* parent)
    : QWidget(parent)
    , m_loading(new LoadingIndicator)
{
    setObjectName(QStringLiteral("dev_cache_overview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    m_loading->setFixedHeight(120);
    layout->addWidget(m_loading);
    // Started last because a coroutine of this kind runs at once up to its first real wait. With
    // no candidates there is no wait, and show() is called from within this constructor, so the
    // layout and m_loading must already be in place.
    startDetached(load(this, std::move(downloadService), std::move(candidates)));
}

// Asks for one candidate after another, so both lists keep the order of the plan. The service and
// the candidates are held by value to stay alive across the waits.
QCoro::Task<void> DevCacheOverview::load(
    QPointer<DevCacheOverview> self, std::shared_ptr<DownloadService> service, DownloadCandidates candidates)
{
    DownloadCandidates cached;
    DownloadCandidates missing;
    for (const auto& candidate : candidates) {
        const bool present = co_await service->isFileDownloaded(candidate->downloadLink().hash());
        (present ? cached : missing) << candidate;
    }
    // The widget may have been deleted while the service was answering; the result is then
    // dropped.
    if (self) {
        self->show(cached, missing);
    }
}

// Meant to run once, as load() does: afterwards m_loading points to a widget that is being deleted
// and must not be used again.
void DevCacheOverview::show(const DownloadCandidates& cached, const DownloadCandidates& missing)
{
    m_loaded = true;
    m_title = QStringLiteral("Developer Cache Overview (%1 cached / %2 missing)")
                  .arg(cached.size())
                  .arg(missing.size());
    m_loading->hide();
    m_loading->deleteLater();
    auto* header = new QToolButton;
    header->setObjectName(QStringLiteral("dev_cache_overview_header"));
    header->setText(m_title);
    header->setCheckable(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::RightArrow);
    header->setAutoRaise(true);
    auto* list = new ScrollingColumn(kListInset);
    list->setFixedHeight(300);
    // Starts collapsed, in step with the unchecked header and its right arrow. The toggle handler
    // below keeps all three together.
    list->hide();
    // An empty group gets no caption, so a title with "(12 cached / 0 missing)" opens to the
    // cached group alone.
    if (!cached.isEmpty()) {
        list->column()->addWidget(updateText(QStringLiteral("Cached Assets"), 14, Qt::white, Qt::AlignLeft));
        for (const auto& candidate : cached) {
            list->column()->addWidget(statusRow(std::nullopt, new AliasModelWidget(candidate->alias()),
                IconView::glyph(QStringLiteral("check_circle"), UpdateColors::green, 20)));
        }
    }
    if (!missing.isEmpty()) {
        list->column()->addWidget(
            updateText(QStringLiteral("Missing"), 14, Qt::white, Qt::AlignLeft, QFont::Bold));
        for (const auto& candidate : missing) {
            list->column()->addWidget(statusRow(std::nullopt, new AliasModelWidget(candidate->alias()),
                IconView::glyph(QStringLiteral("cloud_download"), UpdateColors::blue, 20)));
        }
    }
    // The list is the context object, so the connection ends if the list is destroyed first. The
    // header is the sender and therefore exists whenever the handler runs.
    connect(header, &QToolButton::toggled, list, [header, list](bool open) {
        list->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    layout()->addWidget(header);
    layout()->addWidget(list);
}

} // namespace sonorell
