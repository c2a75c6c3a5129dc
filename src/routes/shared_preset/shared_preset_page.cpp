/*
 * Takes one preset file from its location to an installed preset. The constructor builds four
 * stacked views and starts prepareAndLoad, which makes the local copy and reads the preset's name
 * from it. Install leads through onInstallPressed and startInstall to the queue, whose answer
 * comes back through onInstallState and is checked by verifyInstallAndFinish before the page
 * counts as finished. The flags and optional values are the shared state, and rebuild derives the
 * visible view from them. The coroutines hold a QPointer to the page and test it before they touch
 * members after a wait, since the page may be deleted meanwhile.
 */
#include "routes/shared_preset/shared_preset_page.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "common/utils/task_utils.h"
#include "common/utils/uri_handling/url_util.h"
#include "common/utils/util.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/indicators/stateful_sr_logo.h"
#include "common/widgets/page_back_action.h"
#include "core/navigation/i_navigator.h"
#include "platform/desktop_shared_data_channel.h"
#include "routes/content_update/content_update_scope.h"
#include "routes/shared_preset/preset_name_dialog.h"
#include "utils/logger/logger.h"
#include "utils/time/delay.h"
#include "utils/time/timeout_scheduler.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace sonorell {

namespace {

const QString kHome = QStringLiteral("/");
const QString kUnknown = QStringLiteral("unknown");
constexpr int kAppBarHeight = 56;

// A scope without a channel gets a new DesktopSharedDataChannel, so the page does not depend on
// one being registered.
std::shared_ptr<ISharedDataChannel> channelOf(const AppScope& scope)
{
    std::shared_ptr<ISharedDataChannel> channel = scope.find<ISharedDataChannel>();
    return channel ? channel : std::make_shared<DesktopSharedDataChannel>();
}

std::shared_ptr<ITimeoutScheduler> timersOf(const AppScope& scope)
{
    std::shared_ptr<ITimeoutScheduler> timers = scope.find<ITimeoutScheduler>();
    // The aliasing constructor with an empty owner gives a pointer that tests true but owns
    // nothing: the default scheduler is not deleted when the last copy goes.
    return timers ? timers
                  : std::shared_ptr<ITimeoutScheduler>(std::shared_ptr<void>(), &defaultTimeoutScheduler());
}

QLabel* greyText(const QString& text, int pixelSize)
{
    QLabel* label = dialogText(text, pixelSize, QFont::Normal);
    label->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    return label;
}

// A view of the page: its controls in a centred column.
QWidget* column(const QList<QWidget*>& children)
{
    auto* view = new QWidget();
    // Adding a child to this layout makes the view its parent, and so its owner.
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(0);
    for (QWidget* child : children) {
        // Texts take the whole width and wrap there; controls keep their own width.
        auto* label = qobject_cast<QLabel*>(child);
        if (label) {
            label->setWordWrap(true);
            layout->addWidget(child);
        } else {
            layout->addWidget(child, 0, Qt::AlignHCenter);
        }
    }
    // Takes the spare height, so the controls stay together at the top of the view.
    layout->addStretch(1);
    return view;
}

void info(const QString& text)
{
    Logger().info(LogModule::installer, text);
}

} // namespace

// m_scope is declared before the members looked up from it, so their initialisers may read
// *m_scope after `scope` has been moved away.
SharedPresetPage::SharedPresetPage(
    std::shared_ptr<const AppScope> scope, std::optional<QString> filePath, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_filePath(std::move(filePath))
    , m_installs(requireInScope<InstallQueue>(*m_scope, "InstallBloc"))
    , m_presets(requireInScope<IPresetMetadataRepository>(*m_scope, "PresetMetadataRepository"))
    , m_orchestration(requireInScope<UpdateOrchestrationBloc>(*m_scope))
    , m_navigator(requireInScope<INavigator>(*m_scope))
    , m_timers(timersOf(*m_scope))
    , m_files(channelOf(*m_scope))
    , m_views(new QStackedLayout())
    , m_question(dialogText({}, 16, QFont::Normal))
    , m_install(new GradientElevatedButton(QString::fromLatin1(kInstallKey), QStringLiteral("Install"),
          [this] { startDetached(onInstallPressed()); }))
    , m_universeLine(greyText({}, 14))
{
    setObjectName(QStringLiteral("shared_preset_page"));

    auto* title = dialogText(QStringLiteral("Shared Preset Installation"), 20, QFont::Medium);
    title->setObjectName(QStringLiteral("shared_preset_title"));
    title->setFixedHeight(kAppBarHeight);

    auto* close = new GradientElevatedButton(
        QString::fromLatin1(kCloseKey), QStringLiteral("Close"), [this] { goHome(); });
    auto* invalidView = column({ dialogText(QStringLiteral("This file is not a valid Sonorell preset."), 16,
                                     QFont::Normal),
        dialogGap(0, 8), greyText(QStringLiteral("Only .srpreset files can be opened with Sonorell."), 14),
        dialogGap(0, 24), close });

    // Leaving by Cancel resets the orchestration phase before navigating, as Finish does; Close on
    // the invalid view only navigates.
    auto* cancel = new RoundTextButton(QString::fromLatin1(kCancelKey), QStringLiteral("Cancel"), [this] {
        resetOrchestrationIfNeeded();
        goHome();
    });
    m_question->setObjectName(QStringLiteral("shared_preset_question"));
    auto* questionView
        = column({ m_question, dialogGap(0, 24), centredRow({ m_install, dialogGap(16, 0), cancel }) });

    auto* installingView = column({ dialogText(QStringLiteral("Loading..."), 16, QFont::Normal) });

    auto* finish
        = new GradientElevatedButton(QString::fromLatin1(kFinishKey), QStringLiteral("Finish"), [this] {
              resetOrchestrationIfNeeded();
              goHome();
          });
    auto* finishedView = column({ dialogText(QStringLiteral("Installation complete!"), 18, QFont::Normal),
        dialogGap(0, 8), m_universeLine, dialogGap(0, 24), finish });

    // In the order of View.
    for (QWidget* view : { invalidView, questionView, installingView, finishedView }) {
        // rebuild casts a View to an index into this stack, so a new view has to go in at the same
        // place in the enum and in this list.
        m_views->addWidget(view);
    }

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(title);
    body->addStretch(1);
    body->addWidget(new StatefulSRLogo(), 0, Qt::AlignHCenter);
    body->addWidget(dialogGap(0, 24));
    // Stretch 2 here against 1 above the logo keeps the logo in the upper part of the page.
    body->addLayout(m_views, 2);

    // Only the view with Close has a way out that needs no answer.
    PageBackAction::install(this, [this] {
        if (view() == View::invalidFile) {
            goHome();
        }
    });
    // m_awaitingResult is still false, so states that arrive before this page has sent an install
    // are ignored.
    bindState<InstallQueue>(*this, *m_installs, [this](const InstallState& state) { onInstallState(state); });
    // All flags are false and no copy exists yet, so this shows the question view with the name
    // "unknown" and without its Install button.
    rebuild();
    // Comes last because a QCoro task runs at once up to its first wait: a path that cannot be
    // decoded already calls rebuild from here, which needs the widgets above.
    startDetached(prepareAndLoad());
}

SharedPresetPage::~SharedPresetPage() = default;

QWidget* SharedPresetPage::fromLocation(const RouteLocation& location, std::shared_ptr<const AppScope> scope)
{
    // The query value is passed on whether present or not; prepareAndLoad deals with an absent or
    // empty one.
    return new SharedPresetPage(std::move(scope), location.queryParameter(QStringLiteral("filePath")));
}

// More than one flag may be set, so the order of the tests decides: an invalid file wins over a
// running install, and that over a finished one. With m_isInstalling and m_isFinished both true
// the answer is `installing`.
SharedPresetPage::View SharedPresetPage::view() const
{
    if (m_invalidFile) {
        return View::invalidFile;
    }
    if (m_isInstalling) {
        return View::installing;
    }
    return m_isFinished ? View::finished : View::question;
}

QStringList SharedPresetPage::shownTexts() const
{
    QStringList texts;
    QWidget* shown = m_views->currentWidget();
    for (QWidget* child : shown->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the child would show if the view did, so the answer holds while
        // the page itself is hidden. It leaves out the Install button as long as there is no copy.
        if (!child->isVisibleTo(shown)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
            texts << label->text();
        } else if (auto* button = qobject_cast<TextButtonBase*>(child)) {
            texts << button->label();
        }
    }
    return texts;
}

void SharedPresetPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

// Started once, by the constructor. It ends in one of three ways: home when there is no path, the
// question view with a name, or the invalid view.
QCoro::Task<void> SharedPresetPage::prepareAndLoad()
{
    const QPointer<SharedPresetPage> self(this);
    if (!m_filePath || m_filePath->isEmpty()) {
        Logger().error(LogModule::installer, QStringLiteral("SharedPresetPage opened without filePath"));
        // This part still runs inside the constructor, before the caller has the page, so the
        // navigation waits for the first frame.
        runAfterFirstFrame(this, [this] { goHome(); });
        co_return;
    }
    QString location = *m_filePath;
    // Picks the view by how far the work got. A failure after the copy exists, such as loadName
    // throwing, leaves m_invalidFile false: the question stays, and Install is offered under the
    // fallback name.
    const auto failed = [this](const QString& error, const QString& stack, const QString& name) {
        Logger().error(LogModule::installer,
            QStringLiteral("Failed prepare SharedPreset: ") + error + QLatin1Char('\n') + stack);
        m_presetName = name;
        // Without a copy there is nothing to hand over: the file counts as unusable.
        m_invalidFile = !m_localCopy;
        rebuild();
    };
    // A "file://" location is decoded once, by the URI rules, as it is read: decoded before, a
    // "%23" or "%3F" in a file name would cut the path short.
    if (!location.startsWith(QLatin1String("content://")) && !location.startsWith(QLatin1String("file://"))) {
        // A plain path such as "/a/My%20Preset.srpreset" becomes "/a/My Preset.srpreset". A
        // malformed escape gives no value and ends the load before anything is copied.
        const std::optional<QString> decoded = UrlUtil::decodeComponent(location);
        if (!decoded) {
            failed(QStringLiteral("Invalid percent-encoding in ") + location, Util::currentStackText(),
                kUnknown);
            co_return;
        }
        location = *decoded;
    }
    try {
        auto resolving = m_files.resolveFileName(location);
        // Needed only for the rejection message below, where the location stands in if there is no
        // name; the page shows the name read from the copy.
        const std::optional<QString> name = co_await std::move(resolving);
        if (!self) {
            co_return;
        }
        auto copying = m_files.copyToTemp(location);
        std::unique_ptr<QTemporaryFile> copy = co_await std::move(copying);
        if (!self) {
            co_return;
        }
        // Holding the object keeps the file, as a QTemporaryFile by default removes its file when
        // destroyed. The path is stored apart and stays set even when a rejection drops the copy.
        m_localCopy = std::move(copy);
        m_localCopyPath = m_localCopy->fileName();
        // Judged by what the install needs, whatever the name ends with: a file the queue cannot
        // read would only fail at every retry.
        auto naming = PresetFileHelper::loadName(m_localCopyPath);
        std::optional<QString> shownName = co_await std::move(naming);
        if (!self) {
            co_return;
        }
        m_presetName = std::move(shownName);
        if (!m_presetName) {
            Logger().warning(LogModule::installer,
                QStringLiteral("Rejected file: \"") + name.value_or(location)
                    + QStringLiteral("\" — not a valid .srpreset"));
            // Without the copy, rebuild hides Install and onInstallPressed returns early, so a
            // rejected file is not sent to the queue.
            m_localCopy.reset();
            m_invalidFile = true;
        }
        rebuild();
    } catch (...) {
        // `failed` captures the bare `this`, so it must not run once the page is gone.
        if (self) {
            failed(errorText(std::current_exception()), Util::currentStackText(),
                QString::fromLatin1(PresetFileHelper::kUnknownName));
        }
    }
}

// Compares the preset's name with the display names of the stored presets before anything is sent.
// A clash opens the name dialog, which gets all the taken names, and the install then starts from
// its callback; otherwise it starts at once. Case counts: "Bass" does not clash with "bass".
QCoro::Task<void> SharedPresetPage::onInstallPressed()
{
    if (!m_localCopy || m_isInstalling) {
        co_return;
    }
    const QPointer<SharedPresetPage> self(this);
    const QString shown = m_presetName.value_or(kUnknown);
    auto loading = m_presets->loadAllPresets();
    const PresetList presets = co_await std::move(loading);
    if (!self) {
        co_return;
    }
    QStringList names;
    for (const Preset& preset : presets) {
        names << preset.data().defaultDisplayName();
    }
    if (names.contains(shown, Qt::CaseSensitive)) {
        PresetNameDialog::show(this, shown, names, [self](const QString& name) {
            if (self) {
                self->startInstall(name);
            }
        });
        co_return;
    }
    startInstall(shown);
}

void SharedPresetPage::startInstall(const QString& name)
{
    m_isInstalling = true;
    m_sentName = name;
    m_awaitingResult = true;
    // With 3 imports counted here, states that still say 3 are older news, and the first one that
    // says 4 is taken as the answer.
    m_importsBeforeSend = m_installs->state().localInstall().importCount;
    rebuild();
    // As a file location: the queue reads a plain path as percent-encoded.
    m_installs->add(SharedPresetInstallationEvent(
        QUrl::fromLocalFile(m_localCopyPath).toString(QUrl::FullyEncoded), name));
}

void SharedPresetPage::onInstallState(const InstallState& state)
{
    const LocalInstallStatus& status = state.localInstall();
    if (!m_awaitingResult || status.importCount <= m_importsBeforeSend) {
        return;
    }
    // Cleared before acting, so later states that still carry the same result do not start a
    // second verification or a second dialog.
    m_awaitingResult = false;
    if (status.installed) {
        // m_isInstalling stays true, so the installing view remains until the stored preset has
        // been looked for.
        startDetached(verifyInstallAndFinish(
            status.presetId, status.presetName.value_or(m_sentName.value_or(kUnknown)), status.universe));
    } else if (status.failed) {
        // With both flags false the question view is back behind the dialog, ready for another
        // install.
        m_isInstalling = false;
        m_isFinished = false;
        rebuild();
        showInstallFailedDialog();
    }
}

// Looks for the stored preset up to kVerifyTries times: five lookups with four pauses of 200 ms,
// so at most 800 ms of planned waiting. A missing id, an error or five misses leave `verified`
// false, and the install then counts as failed. The parameters are taken by value because the
// coroutine may run on after the queue's state they came from has changed.
QCoro::Task<void> SharedPresetPage::verifyInstallAndFinish(
    std::optional<QString> presetId, QString presetName, std::optional<QString> universe)
{
    const QPointer<SharedPresetPage> self(this);
    // Kept here: the page may go while this waits.
    const std::shared_ptr<IPresetMetadataRepository> presets = m_presets;
    const std::shared_ptr<ITimeoutScheduler> timers = m_timers;
    bool verified = false;
    if (!presetId) {
        Logger().warning(LogModule::installer,
            QStringLiteral("No presetId for verification: '") + presetName + QLatin1Char('\''));
    } else {
        for (int attempt = 1; attempt <= kVerifyTries; ++attempt) {
            try {
                auto checking = presets->exists(*presetId);
                const bool found = co_await std::move(checking);
                if (found) {
                    verified = true;
                    break;
                }
            } catch (...) {
                Logger().error(LogModule::installer,
                    QStringLiteral("Error verifying preset ") + *presetId + QStringLiteral(": ")
                        + errorText(std::current_exception()) + QLatin1Char('\n') + Util::currentStackText());
                // An error ends the search at once; only a plain "not found" is tried again.
                break;
            }
            // No pause after the last try, which would only delay the result.
            if (attempt < kVerifyTries) {
                co_await delay(*timers, kVerifyInterval);
            }
        }
    }
    // The loop uses nothing but locals and constants, so this is the first point where the page
    // must still exist.
    if (!self) {
        co_return;
    }
    m_isInstalling = false;
    info(QStringLiteral("Installed preset '") + presetName + QStringLiteral("' in universe '")
        + universe.value_or(QString()) + QStringLiteral("' ")
        + (verified ? QStringLiteral("(verified)") : QStringLiteral("(verification FAILED)")));
    if (!verified) {
        // A preset that cannot be found was not installed, whatever the queue reported.
        m_isFinished = false;
        rebuild();
        showInstallFailedDialog();
        co_return;
    }
    m_isFinished = true;
    m_universe = universe;
    rebuild();
}

// Sends the reset event in every phase but `completed` and `backgroundDownload`; in those two the
// bloc is left as it is.
void SharedPresetPage::resetOrchestrationIfNeeded()
{
    const UpdateOrchestrationPhase phase = m_orchestration->phase();
    if (phase != UpdateOrchestrationPhase::completed
        && phase != UpdateOrchestrationPhase::backgroundDownload) {
        m_orchestration->add(ResetOrchestrationPhaseEvent());
        info(QStringLiteral("Update orchestration phase reset to completed (was ") + toString(phase)
            + QLatin1Char(')'));
    }
}

// Offers another try or the way home. Retry sends the same copy under the last name sent, so a
// name chosen in the name dialog is kept. Both buttons close the dialog first and then test
// whether the page still exists.
void SharedPresetPage::showInstallFailedDialog()
{
    const QPointer<SharedPresetPage> self(this);
    // The buttons close the dialog they sit in, which does not exist yet when they are made.
    auto dialog = std::make_shared<QPointer<QWidget>>();
    auto* retry = new GradientElevatedButton(
        QStringLiteral("shared_preset_retry_key"), QStringLiteral("Retry"), [self, dialog] {
            PopupDialogLayout::closeRouteOf(*dialog);
            if (self) {
                self->startInstall(self->m_sentName.value_or(self->m_presetName.value_or(kUnknown)));
            }
        });
    auto* cancel = new RoundTextButton(
        QStringLiteral("shared_preset_failed_cancel_key"), QStringLiteral("Cancel"), [self, dialog] {
            PopupDialogLayout::closeRouteOf(*dialog);
            if (self) {
                self->goHome();
            }
        });
    // Both buttons share the one slot that is filled right after this, so they find the dialog by
    // the time they can be pressed.
    auto* failed = new AttentionDialog(
        dialogText(QStringLiteral("Something went wrong. Please try again"), 14, QFont::Normal),
        { retry, dialogGap(AttentionDialog::kActionGap, 0), cancel }, QStringLiteral("Installation failed"));
    failed->setObjectName(QStringLiteral("shared_preset_failed_dialog"));
    *dialog = failed;
    // The lambda takes both widgets as parameters instead of capturing them: parameters are copied
    // into the coroutine's frame, while captures would end with the temporary lambda at the first
    // wait.
    startDetached([](QWidget* context, QWidget* shown) -> QCoro::Task<void> {
        auto closed = PopupDialogLayout::open(context, shown);
        co_await std::move(closed);
    }(this, failed));
}

// Writes the whole state to the widgets on each call, so callers only set fields and need not know
// which view those belong to.
void SharedPresetPage::rebuild()
{
    m_question->setText(QStringLiteral("Do you want to install the preset \"")
        + m_presetName.value_or(kUnknown) + QStringLiteral("\"?"));
    // Never offered before the copy exists: there would be nothing to install.
    m_install->setVisible(m_localCopy != nullptr);
    m_universeLine->setText(QStringLiteral("Universe: ") + m_universe.value_or(QString()));
    m_views->setCurrentIndex(static_cast<int>(view()));
}

void SharedPresetPage::goHome()
{
    m_navigator->go(kHome);
}

} // namespace sonorell
