/*
 * Installs the zip files of a private folder and shows how far the installation is. scan() reads
 * the folder, and from then on the phase of the local install bloc decides which page is seen:
 * start, progress, completed or failed. The buttons mostly just send events to the bloc; its new
 * state calls rebuild(), which builds the matching page from scratch and drops the old one. The
 * finished installation is closed by done(), which also reads the alias lists again before leaving
 * the screen.
 */
#include "features/drawer/view/dev_menu/private_install_screen.h"

#include "common/blocs/install/local_install_bloc.h"
#include "common/constants/main_colors.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/local_service/local_service.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/icons/app_icons.h"
#include "features/drawer/view/dev_menu/dev_list_widgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace sonorell {

namespace {

QString fileName(const LocalCandidate& candidate)
{
    return QFileInfo(candidate.path).fileName();
}

// Hands back the new page and, through the reference, its column for the caller to fill. For a
// centred page only the upper stretch is added here; the caller must add the lower one after its
// last widget, or the content sits at the bottom.
QWidget* page(QVBoxLayout*& column, bool centred)
{
    auto* widget = new QWidget();
    column = new QVBoxLayout(widget);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(10);
    if (centred) {
        column->addStretch(1);
    }
    return widget;
}

QWidget* buttonRow(const QList<QWidget*>& buttons)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (QWidget* button : buttons) {
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

// The stretch at the end takes the spare height, so a few lines stay together at the top instead
// of spreading over the area.
QWidget* listOf(const QList<QWidget*>& lines)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* line : lines) {
        column->addWidget(line);
    }
    column->addStretch(1);
    return devScrollArea(content);
}

} // namespace

// The scope must not be null, as both services are fetched from it right here.
PrivateInstallScreen::PrivateInstallScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : DevScreenFrame(QString::fromLatin1(kTitle), parent)
    , m_scope(std::move(scope))
    , m_localService(m_scope->get<LocalService>())
    , m_localInstallBloc(m_scope->get<LocalInstallBloc>())
{
    setObjectName(QStringLiteral("private_install_screen"));
    bindState<LocalInstallBloc>(*this, *m_localInstallBloc, [this](const LocalInstallState&) { rebuild(); });
    // Builds the first page as well, so the constructor needs no rebuild of its own.
    scan();
}

QCoro::Task<void> PrivateInstallScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto closed = DevScreenFrame::open(context, new PrivateInstallScreen(scope), scope);
    co_await std::move(closed);
}

// Replaces the folder path and the list of finds as a whole. m_scanning has to be false again
// before the second rebuild(), because that flag takes precedence over the phase of the bloc and
// would keep the scanning page up.
void PrivateInstallScreen::scan()
{
    m_scanning = true;
    rebuild();
    m_folderPath = m_localService->getPrivateInstallFolderPath();
    m_found = m_localService->collectPrivateInstallZips();
    m_scanning = false;
    rebuild();
}

void PrivateInstallScreen::rebuild()
{
    QWidget* next = nullptr;
    if (m_scanning) {
        m_view = View::scanning;
        QVBoxLayout* column = nullptr;
        next = page(column, true);
        QLabel* text = devText(QString::fromLatin1(kScanning), 15);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
    } else {
        switch (m_localInstallBloc->state().phase()) {
        case InstallPhase::idle:
        // Shares the start page, as this screen has no separate question to ask before installing.
        case InstallPhase::confirmation:
            m_view = View::start;
            next = startView();
            break;
        case InstallPhase::progress:
            m_view = View::progress;
            next = progressView();
            break;
        case InstallPhase::completed:
            m_view = View::completed;
            next = completedView();
            break;
        case InstallPhase::failed:
            m_view = View::failed;
            next = failedView();
            break;
        }
    }
    if (m_page) {
        // Deletion is deferred because rebuild() can run inside the click of a button on this very
        // page: Rescan calls scan(), which rebuilds twice. Hiding the page takes it out of the
        // layout at once, so the old and the new page do not share the space until the deletion
        // happens.
        m_page->deleteLater();
        m_page->hide();
    }
    m_page = next;
    body()->addWidget(next, 1);
}

QWidget* PrivateInstallScreen::startView()
{
    QVBoxLayout* column = nullptr;
    QWidget* view = page(column, false);
    column->addWidget(
        devText(QStringLiteral("Zip files in this folder are installed as private content:"), 15));
    QLabel* folder = devText(m_folderPath, 12, false, MainColors::light1);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(folder);
    column->addWidget(
        devText(m_found.isEmpty() ? QStringLiteral("No zip files found.")
                                  : QString::number(m_found.size()) + QStringLiteral(" zip file(s) found:"),
            14));
    QList<QWidget*> lines;
    for (const auto& candidate : m_found) {
        lines << devListLine(fileName(*candidate), {});
    }
    column->addWidget(listOf(lines), 1);
    QPointer<PrivateInstallScreen> self(this);
    auto* install = new GradientElevatedButton(
        {}, QStringLiteral("Install ") + QString::number(m_found.size()) + QStringLiteral(" zip(s)"),
        [self] {
            // The finds are read at the time of the click, not copied when the button is made.
            // They still match the number on the button, because scan() rebuilds the page after
            // changing them. The check keeps an empty installation from being started.
            if (self && !self->m_found.isEmpty()) {
                self->m_localInstallBloc->add(LocalStartInstallationEvent(self->m_found));
            }
        },
        m_found.isEmpty());
    auto* rescan = new RoundTextButtonV2({}, QStringLiteral("Rescan"), [self] {
        if (self) {
            self->scan();
        }
    });
    column->addWidget(buttonRow({ install, rescan }));
    return view;
}

// Derives the progress from the task list alone. Failed tasks count as done like completed ones,
// so with five tasks, two completed and one failed, the title reads "Installing 4 of 5" and the
// bar stands at 3 of 5.
QWidget* PrivateInstallScreen::progressView()
{
    const QList<LocalInstallTaskEntry>& tasks = m_localInstallBloc->state().tasks();
    int done = 0;
    const LocalCandidate* started = nullptr;
    for (const LocalInstallTaskEntry& entry : tasks) {
        if (std::holds_alternative<LocalInstallCompleted>(entry.task)
            || std::holds_alternative<LocalInstallFailed>(entry.task)) {
            // If several tasks are started at the same time, the first in the list gives the file
            // name shown below the bar.
            ++done;
        } else if (started == nullptr && std::holds_alternative<LocalInstallStarted>(entry.task)) {
            // A plain pointer into a candidate owned by the bloc's state; it is used only while
            // this page is being built.
            started = entry.candidate.get();
        }
    }
    QVBoxLayout* column = nullptr;
    QWidget* view = page(column, true);
    QLabel* title = devText(QStringLiteral("Installing ") + QString::number(done + 1) + QStringLiteral(" of ")
            + QString::number(tasks.size()),
        15);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* bar = new QProgressBar();
    bar->setObjectName(QStringLiteral("private_install_progress"));
    bar->setTextVisible(false);
    if (tasks.isEmpty()) {
        // A range from 0 to 0 makes the bar a busy indicator, which suits a list whose length is
        // not known yet.
        bar->setRange(0, 0);
    } else {
        bar->setRange(0, static_cast<int>(tasks.size()));
        bar->setValue(done);
    }
    column->addWidget(bar);
    if (started != nullptr) {
        QLabel* name = devText(fileName(*started), 13, false, MainColors::light1);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
    }
    column->addStretch(1);
    return view;
}

QWidget* PrivateInstallScreen::completedView()
{
    QVBoxLayout* column = nullptr;
    QWidget* view = page(column, true);
    QLabel* text = devText(QString::number(m_localInstallBloc->state().tasks().size())
            + QStringLiteral(" zip(s) installed as private content."),
        15, true, DevColors::good);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    QPointer<PrivateInstallScreen> self(this);
    column->addWidget(buttonRow({ new RoundTextButtonV2({}, QStringLiteral("Done"), [self] {
        if (self) {
            // The click handler cannot wait, so done() runs on its own and closes the screen
            // itself when it is through.
            startDetached(self->done());
        }
    }) }));
    column->addStretch(1);
    return view;
}

QWidget* PrivateInstallScreen::failedView()
{
    // The lines are collected before the page is made, because the heading states their number:
    // with two failures among five tasks it reads "2 installation(s) failed:".
    QList<QWidget*> lines;
    for (const LocalInstallTaskEntry& entry : m_localInstallBloc->state().tasks()) {
        if (const auto* failed = std::get_if<LocalInstallFailed>(&entry.task)) {
            // The error text is shown to developers only; others see just the name of the file.
            lines << devListLine(fileName(*entry.candidate), Util::isDeveloper() ? failed->error : QString(),
                IconView::glyph(QStringLiteral("error"), DevColors::error, 20));
        }
    }
    QVBoxLayout* column = nullptr;
    QWidget* view = page(column, false);
    column->addWidget(devText(QString::number(lines.size()) + QStringLiteral(" installation(s) failed:"), 15,
        true, DevColors::warning));
    column->addWidget(listOf(lines), 1);
    QPointer<PrivateInstallScreen> self(this);
    auto* retry = new RoundTextButtonV2({}, QStringLiteral("Retry"), [self] {
        if (self) {
            // Neither this button nor Skip changes the page directly. The bloc handles the event,
            // and the state it then takes on brings up the next page.
            self->m_localInstallBloc->add(LocalRetryInstallationsEvent());
        }
    });
    auto* skip = new RoundTextButtonV2({}, QStringLiteral("Skip"), [self] {
        if (self) {
            self->m_localInstallBloc->add(LocalSkipInstallationsEvent());
        }
    });
    column->addWidget(buttonRow({ retry, skip }));
    return view;
}

// The finish event goes out first, then both alias lists are read one after the other, and the
// screen closes only after the second. If a read throws, the closing is not reached.
QCoro::Task<void> PrivateInstallScreen::done()
{
    QPointer<PrivateInstallScreen> self(this);
    m_localInstallBloc->add(LocalFinishInstallationEvent());
    // The new private sounds and locations appear in the cached lists.
    const std::shared_ptr<IAliasRepository> aliases = m_scope->get<IAliasRepository>();
    // The results are not needed here; the reads are made for their effect on the cached lists.
    // The repository is held by a local shared pointer, so it lasts through both waits even if the
    // screen goes away.
    const std::vector<SoundAlias> sounds = co_await aliases->getAllSoundAliases();
    const std::vector<LocalAlias> locations = co_await aliases->getAllLocalAliases();
    Q_UNUSED(sounds);
    Q_UNUSED(locations);
    // The user may have left the screen during the reads, and then there is nothing left to close.
    if (self) {
        self->closeScreen();
    }
}

} // namespace sonorell
