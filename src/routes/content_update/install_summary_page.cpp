/*
 * Reports how an install run ended: a headline with counts, a row per task and a Close button. The
 * install queue's state is the source, and each change to it redraws the whole view through
 * rebuild(). Leaving goes the other way: the button and the back action both call finish(), which
 * tells the orchestration bloc to move on and does not navigate itself.
 */
#include "routes/content_update/install_summary_page.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "common/widgets/page_back_action.h"
#include "routes/content_update/content_update_scope.h"
#include "routes/content_update/content_update_widgets.h"

#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kGap = 26;
constexpr int kInset = 16;
constexpr int kTextSize = 16;
// The theme's large title.
constexpr int kTitleSize = 22;

// The installed alias once there is one, else the candidate's model.
QWidget* summaryDisplay(const DownloadedInstallCandidate& candidate)
{
    if (candidate.alias) {
        return new AliasWidget(*candidate.alias);
    }
    return candidateDisplay(candidate);
}

} // namespace

// Takes the queue to read from and the orchestration to report to out of the scope. The back
// action is tied to finish(), so going back ends the run just as Close does.
InstallSummaryPage::InstallSummaryPage(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_installs(requireInScope<InstallQueue>(*scope, "InstallBloc"))
    , m_orchestration(requireInScope<UpdateOrchestrationBloc>(*scope))
{
    setObjectName(QStringLiteral("install_summary_page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageBackAction::install(this, [this] { finish(); });
    bindState(*this, *m_installs, [this](const InstallState&) { rebuild(); });
    rebuild();
}

void InstallSummaryPage::finish()
{
    // One Finish per summary: it moves the run on from this page, which goes once it is handled.
    // A second press before then (two quick Escapes, a double tap on Close) would install the
    // universes and resume the player again.
    if (m_finished) {
        return;
    }
    // Set before the event is sent, so a call that arrives while the event is being handled
    // already returns early.
    m_finished = true;
    m_orchestration->add(FinishUpdateOrchestrationEvent());
}

InstallSummaryPage::~InstallSummaryPage() = default;

// Makes one pass over the tasks that fills the list and counts the outcomes. The list is built
// first and laid out last, because the logo and the texts above it need the final counts.
void InstallSummaryPage::rebuild()
{
    const InstallState& state = m_installs->state();
    int installed = 0;
    int failed = 0;
    // Has no inset of its own, as the surrounding column already adds kInset at the sides.
    auto* list = new ScrollingColumn(0);
    for (const InstallTaskEntry& entry : state.tasks()) {
        QWidget* display = summaryDisplay(*entry.candidate);
        if (std::holds_alternative<InstallCompleted>(entry.task)) {
            ++installed;
            list->column()->addWidget(
                statusRow(StatusMark { QStringLiteral("check_circle"), UpdateColors::green }, display,
                    trailingText(QStringLiteral("Installed"), UpdateColors::green)));
        } else if (std::holds_alternative<InstallFailed>(entry.task)) {
            ++failed;
            list->column()->addWidget(statusRow(StatusMark { QStringLiteral("error"), UpdateColors::red },
                display, trailingText(QStringLiteral("Failed"), UpdateColors::red)));
        } else {
            // A task that has neither completed nor failed ends up here and is in neither count.
            // With 5 tasks, 3 completed and 1 failed, the texts say 3 and 1, and the fifth is just
            // a grey row.
            list->column()->addWidget(
                statusRow(StatusMark { QStringLiteral("help_outline"), UpdateColors::grey }, display,
                    trailingText(QStringLiteral("Pending"), UpdateColors::grey)));
        }
    }
    // Deleted aliases are listed after the tasks and do not affect the counts, the logo or the
    // texts above.
    const QList<Alias> deleted = developerDeletedAliases();
    if (!deleted.isEmpty()) {
        list->column()->addWidget(divider());
        list->column()->addWidget(updateText(
            QStringLiteral("Deleted Assets (%1):").arg(deleted.size()), kTextSize, Qt::white, Qt::AlignLeft));
        for (const Alias& alias : deleted) {
            list->column()->addWidget(
                statusRow(StatusMark { QStringLiteral("delete"), UpdateColors::redAccent },
                    new AliasModelWidget(alias.aliasModel()),
                    trailingText(QStringLiteral("Deleted"), UpdateColors::redAccent)));
        }
    }

    QWidget* view = nullptr;
    QVBoxLayout* layout = newColumn(view, kInset);
    layout->addWidget(updateText(QStringLiteral("Installation Summary"), kTitleSize, Qt::white));
    layout->addSpacing(kGap);
    // One failure is enough for the error glow, however many installs succeeded. A run without
    // tasks has no failure and gets the success glow.
    layout->addWidget(updateLogo(failed > 0 ? GlowState::error : GlowState::success, false));
    layout->addSpacing(kGap);
    if (installed != 0) {
        layout->addWidget(updateText(
            QStringLiteral("Successfully installed: %1 assets.").arg(installed), kTextSize, Qt::white));
    }
    if (failed != 0) {
        layout->addWidget(updateText(
            QStringLiteral("Failed to install: %1 latest assets").arg(failed), kTextSize, Qt::white));
    }
    // Tests the tasks and not the counts: with only pending tasks both counts are zero, yet this
    // text would be untrue.
    if (state.tasks().isEmpty()) {
        layout->addWidget(
            updateText(QStringLiteral("You are using the latest assets."), kTextSize, Qt::white));
        layout->addWidget(updateText(QStringLiteral("Nothing was updated."), kTextSize, Qt::white));
    }
    layout->addSpacing(24);
    // The list takes the spare height, which keeps the Close button at the bottom while long lists
    // scroll.
    layout->addWidget(list, 1);
    layout->addSpacing(16);
    layout->addWidget(centredRow({ new GradientElevatedButton(
        QString::fromLatin1(kCloseKey), QStringLiteral("Close"), [this] { finish(); }) }));
    layout->addSpacing(kGap);
    replaceView(*this, m_view, view);
}

} // namespace sonorell
