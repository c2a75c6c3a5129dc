// The shared preset page over the real update orchestration, the real preset repository on an
// encrypted database file and a queue that answers shared preset imports as each test scripts
// them: the files it accepts, the rename dialog, the install with its verification, failures and
// retries, and the way home.
#include "common/blocs/update_orchestration_fixture.h"

#include "common/blocs/install/install_bloc.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/utils/app_paths.h"
#include "common/utils/retry_handler.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/dialogs/warning_row.h"
#include "core/navigation/i_navigator.h"
#include "core/startup/miscellaneous_startup.h"
#include "routes/shared_preset/preset_name_dialog.h"
#include "routes/shared_preset/shared_preset_page.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/recording_navigator.h"
#include "support/reported_errors.h"
#include "support/virtual_animation_clock.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

// Lists readable in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "[" << list.join(QStringLiteral(" | ")).toStdString() << "]";
}

namespace sonorell::tests {
namespace {

using View = SharedPresetPage::View;

// Answers shared preset imports in the order the test scripts: stored (the preset really lands
// in the repository), reported installed but never stored, or failed. Every answer counts as one
// more import, as the application's queue counts them.
class SharedImportQueue final : public InstallQueue {
public:
    // What the next import does. With notStored the queue reports success under an id the
    // repository does not hold, which the page's verification has to notice.
    enum class Outcome { stored, notStored, failed };
    struct Sent {
        QString path;
        QString name;
    };

    // Registers one handler per event type. The import handler keeps a shared reference to the
    // repository, so a stored outcome lands where the page looks for it.
    explicit SharedImportQueue(std::shared_ptr<IPresetMetadataRepository> presets)
        : InstallQueue("InstallBloc", InstallState())
    {
        on<SharedPresetInstallationEvent>(
            [this, presets](const SharedPresetInstallationEvent& event, Emit& emit) -> QCoro::Task<void> {
                // Recorded before any waiting, so a held import already shows up in sent.
                sent.push_back({ event.presetPath, event.presetName });
                // Polls in steps of a millisecond instead of blocking, so the event loop runs on
                // and the test can look at the page and then clear the flag.
                while (held) {
                    co_await timerDelay(std::chrono::milliseconds(1));
                }
                // Outcomes are used up from the front; with none scripted an import is stored.
                const Outcome outcome = outcomes.isEmpty() ? Outcome::stored : outcomes.takeFirst();
                LocalInstallStatus status;
                if (outcome == Outcome::failed) {
                    status = state().localInstall().copyWith(false, event.presetName, true);
                } else {
                    // The id is made before the preset is added, so the status names the very
                    // preset that was stored. For notStored the same kind of id is reported with
                    // nothing behind it.
                    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                    if (outcome == Outcome::stored) {
                        auto adding = presets->addPreset(presetNamed(event.presetName, id));
                        // Finished before the status goes out, so the page's first look can
                        // already find the preset.
                        co_await std::move(adding);
                    }
                    status = state().localInstall().copyWith(
                        true, event.presetName, false, QStringLiteral("Sea"), id);
                }
                // Failures count too. Two equal outcomes in a row thus still differ in
                // importCount, and a test can tell how many answers were given, as the retry test
                // does with its 4.
                ++status.importCount;
                emit(state().copyWith(std::nullopt, std::nullopt, status));
            });
        // Stands for any later state of the queue: published unchanged.
        on<UserPresetInstallationEvent>(
            [this](const UserPresetInstallationEvent&, Emit& emit) -> QCoro::Task<void> {
                emit(state().copyWith());
                co_return;
            });
    }

    // The default id is made anew on each call, so presets of the same name stay distinct. The
    // universe tag matches the "Sea" the import handler reports.
    static Preset presetNamed(
        const QString& name, const QString& id = QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        return Preset(PresetData({ .id = UuidValue(id),
            .defaultDisplayName = name,
            .tags = { QStringLiteral("category=User"), QStringLiteral("universe=Sea") } }));
    }

    QList<Outcome> outcomes;
    std::vector<Sent> sent;
    // While held, an import waits before it answers.
    bool held = false;
};

// Puts the real page into a shown window with the real repository, a scripted queue, a recording
// navigator and timers moved by hand. A test writes a file, opens the page on it, presses buttons
// by their label and lets settleUntil() run the event loop until the expected state is there.
class SharedPresetPageTest : public UpdateOrchestrationFixture {
public:
    SharedPresetPageTest()
    {
        // The logo's picture, as the start-up loads it.
        MiscellaneousStartup::loadLauncherIcon();
        // The scope has to be complete before open() makes a page, since the page is given nothing
        // but this scope and the file path.
        scope->provide<InstallQueue>(queue);
        scope->provide<IPresetMetadataRepository>(presets);
        provideOrchestration();
        scope->provide<INavigator>(navigator);
        scope->provide<ITimeoutScheduler>(verifyTimers);
        window.resize(480, 760);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    ~SharedPresetPageTest() override
    {
        // The page goes first, while the queue, the repository and the orchestration it was given
        // still exist. Deleting it also takes it out of the window, so the window does not delete
        // it again.
        delete page;
        drainDialogEvents();
        queue->close();
        resetPalettes();
    }

    void provideOrchestration()
    {
        // The base fixture keeps owning the orchestration, so the pointer put into the scope has a
        // deleter that does nothing. Once the base makes a new orchestration this has to run
        // again, or the scope would go on holding the old one.
        scope->provide<UpdateOrchestrationBloc>(
            std::shared_ptr<UpdateOrchestrationBloc>(bloc.get(), [](auto*) {}));
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = outside.filePath(name);
        // Names may contain a folder, as "Mein Ordner/Höhle & Wald #1.srpreset" does, and opening
        // a QFile would not create it.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A preset document the install takes, with the given members before the lists it needs.
    static QByteArray presetWith(const QByteArray& members)
    {
        // The members are pasted in as they are, so they must be empty or end in a comma. With
        // nothing given the preset starts straight at "locals".
        return QByteArray(R"({"meta": {"type": "preset", "version": 2}, "preset": {)") + members
            + QByteArray(R"("locals": [], "globals": [], "scenes": [], "special": []}})");
    }
    static QByteArray presetJson(const QString& name)
    {
        // The name is not escaped, so it must contain no quote, backslash or control character.
        return presetWith(QByteArray(R"("id": "x", "defaultDisplayName": ")") + name.toUtf8() + "\", ");
    }
    QString presetFile(const QString& name)
    {
        return writeFile(name + QStringLiteral(".srpreset"), presetJson(name));
    }

    // The page for the route's "filePath" value as the router hands it over, prepared.
    SharedPresetPage& open(std::optional<QString> filePath)
    {
        // One page at a time: the earlier one is deleted before its successor joins the layout.
        // Deleting the null pointer of the first call does nothing.
        delete page;
        const bool prepares = filePath.has_value();
        page = new SharedPresetPage(scope, std::move(filePath));
        window.layout()->addWidget(page);
        if (prepares) {
            // A page starts in the question view without a name, so preparing is over when it has
            // a name or has left that view. Without a path there is nothing to prepare and no
            // wait.
            settleUntil([this] { return page->view() != View::question || page->presetName().has_value(); });
        }
        return *page;
    }
    void settleUntil(const std::function<bool()>& done)
    {
        // Gives up after five seconds without failing; the checks that follow then report what did
        // not happen.
        static_cast<void>(QTest::qWaitFor(done, 5000));
        drainDialogEvents();
    }
    void press(const QString& label, QWidget* root = nullptr)
    {
        // Without a root the label is searched in the whole window; for a button inside a dialog
        // the dialog is given, so that a like-named one behind it is not hit.
        tap(labelled(root ? root : &window, label));
        // Animations follow the virtual clock, so it is moved on here to let a dialog finish
        // opening or closing.
        animations.advance(std::chrono::milliseconds(500));
        drainDialogEvents();
    }
    QWidget* dialog()
    {
        ModalRoute* route = ModalLayer::of(&window)->topRoute();
        // A route already closed can still be on top, so it counts as no dialog.
        return route && !route->isClosed() ? route->content() : nullptr;
    }
    QStringList sentNames() const
    {
        QStringList names;
        for (const auto& sent : queue->sent) {
            names << sent.name;
        }
        return names;
    }
    void storePresets(const QStringList& names)
    {
        for (const QString& name : names) {
            waitForTask(presets->addPreset(SharedImportQueue::presetNamed(name)));
        }
    }
    // Runs the queue's answer and the verification's first look.
    void settleInstall()
    {
        settleUntil([this] { return !page->isInstalling() || dialog(); });
    }
    void gallery(const QString& name)
    {
        saveToGalleryInBothPalettes(window, QStringLiteral("shared_preset_") + name);
    }

    ReportedErrors errors { true };
    VirtualAnimationClock animations;
    QTemporaryDir outside;
    // Time for the verification's pauses, moved by advance(), so the test can stop one millisecond
    // before a look is due.
    std::shared_ptr<VirtualTimers> verifyTimers = std::make_shared<VirtualTimers>();
    // Declared after outside, because the user presets are kept in a folder under it, and before
    // queue, which takes the repository.
    std::shared_ptr<PresetMetadataRepository> presets
        = std::make_shared<PresetMetadataRepository>(std::make_shared<DbPresetDataDataprovider>(),
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(outside.filePath(QStringLiteral("user_presets")))));
    std::shared_ptr<SharedImportQueue> queue = std::make_shared<SharedImportQueue>(presets);
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    QWidget window;
    // Owned by the fixture: open() replaces it and the destructor deletes it. Code that deletes it
    // in between has to set it to null.
    SharedPresetPage* page = nullptr;
};

TEST_F(SharedPresetPageTest, AcceptsFilesTheInstallTakesAndCopiesThemIntoTheCache)
{
    QFile big(writeFile(QStringLiteral("big.srpreset"), {}));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    // One byte past the cap, 16777217 against 16777216. Resizing sets the size without the test
    // having to write the bytes.
    ASSERT_TRUE(big.resize(InstallBloc::kMaxSharedPresetFileSize + 1));
    big.close();
    const QString spaced = writeFile(
        QStringLiteral("Mein Ordner/Höhle & Wald #1.srpreset"), presetJson(QStringLiteral("Höhle")));
    // shownName tells three endings apart: no name when the content was refused, "Unknown" for a
    // nameless preset or a file that could not be read, and "unknown" when the path itself could
    // not be decoded. An empty logged skips the log check.
    struct Case {
        const char* name;
        QString filePath;
        View view;
        std::optional<QString> shownName;
        QString logged;
    };
    // Whatever it is named, a file the install cannot take is refused before anything is offered;
    // one it takes is offered, under "Unknown" when it names no preset.
    const auto refused = [](const char* name) {
        return QStringLiteral("[Installer] Rejected file: \"") + QString::fromUtf8(name)
            + QStringLiteral("\" — not a valid .srpreset");
    };
    const std::vector<Case> cases {
        { ".srpreset without a preset object", writeFile(QStringLiteral("empty.srpreset"), "{\"x\": 1}"),
            View::invalidFile, std::nullopt, refused("empty.srpreset") },
        { "a text file named only .srpreset", writeFile(QStringLiteral(".srpreset"), "Dear diary,\n"),
            View::invalidFile, std::nullopt, refused(".srpreset") },
        { "an empty .srpreset", writeFile(QStringLiteral("blank.srpreset"), ""), View::invalidFile,
            std::nullopt, refused("blank.srpreset") },
        { "JSON that is no object", writeFile(QStringLiteral("list.srpreset"), "[{\"preset\": {}}]"),
            View::invalidFile, std::nullopt, refused("list.srpreset") },
        { "another kind's document",
            writeFile(QStringLiteral("sea.srpreset"),
                R"({"meta": {"type": "universe", "version": 2}, "universe": {"defaultDisplayName": "Sea"}})"),
            View::invalidFile, std::nullopt, refused("sea.srpreset") },
        { "a preset object without its lists",
            writeFile(
                QStringLiteral("bare.srpreset"), R"({"preset": {"id": "x", "defaultDisplayName": "Bare"}})"),
            View::invalidFile, std::nullopt, refused("bare.srpreset") },
        { "a preset without its win and lose list",
            writeFile(QStringLiteral("nospecial.srpreset"),
                R"({"preset": {"defaultDisplayName": "Sea", "locals": [], "globals": [], "scenes": []}})"),
            View::invalidFile, std::nullopt, refused("nospecial.srpreset") },
        { "a sound button the reader refuses",
            writeFile(QStringLiteral("button.srpreset"),
                presetWith(
                    R"("defaultDisplayName": "Sea", "sounds": [{"aliasProductionCode": "S", "buttonIndex": "one"}], )")),
            View::invalidFile, std::nullopt, refused("button.srpreset") },
        { "a tag that is no text",
            writeFile(QStringLiteral("tagged.srpreset"),
                presetWith(R"("defaultDisplayName": "Sea", "tags": [7], )")),
            View::invalidFile, std::nullopt, refused("tagged.srpreset") },
        { "a complete preset without a name", writeFile(QStringLiteral("nameless.srpreset"), presetWith("")),
            View::question, QStringLiteral("Unknown"), {} },
        { "a name that is no text",
            writeFile(QStringLiteral("numbered.srpreset"), presetWith(R"("defaultDisplayName": 7, )")),
            View::question, QStringLiteral("Unknown"), {} },
        { "an older preset naming its aliases by number",
            writeFile(QStringLiteral("old.srpreset"),
                R"({"preset": {"id": "x", "defaultDisplayName": "Old", "locals": [{"id": 12, "buttonIndex": 0}],)"
                R"( "globals": [], "scenes": [], "special": [{"id": 13, "type": "winCombat"}]}})"),
            View::question, QStringLiteral("Old"), {} },
        { "another extension with a preset object",
            writeFile(QStringLiteral("forest.json"), presetJson(QStringLiteral("Forest"))), View::question,
            QStringLiteral("Forest"), {} },
        { "neither", writeFile(QStringLiteral("notes.txt"), "{\"x\": 1}"), View::invalidFile, std::nullopt,
            refused("notes.txt") },
        { "file location with spaces and non-ASCII", QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded),
            View::question, QStringLiteral("Höhle"), {} },
        { "plain path, encoded once more", QString::fromUtf8(QUrl::toPercentEncoding(spaced, "/")),
            View::question, QStringLiteral("Höhle"), {} },
        { "missing file", outside.filePath(QStringLiteral("gone.srpreset")), View::invalidFile,
            QStringLiteral("Unknown"), QStringLiteral("[Installer] Failed prepare SharedPreset: ") },
        { "one byte over the queue's cap", big.fileName(), View::invalidFile, QStringLiteral("Unknown"),
            QStringLiteral("File is larger than 16777216 bytes") },
        { "a folder", outside.path(), View::invalidFile, QStringLiteral("Unknown"),
            QStringLiteral("Not a regular file: ") },
        // Desktop systems share no "content://" locations: nothing to read, nothing offered.
        { "content location", QStringLiteral("content://com.share/doc%2F7"), View::invalidFile,
            QStringLiteral("Unknown"),
            QStringLiteral("Failed to read content URI: content://com.share/doc%2F7") },
        { "a stray percent sign", outside.filePath(QStringLiteral("100%.srpreset")), View::invalidFile,
            QStringLiteral("unknown"), QStringLiteral("Invalid percent-encoding") },
    };
    const QString cache = waitForTask(getApplicationCacheDirectory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedPresetPage& shown = open(c.filePath);
        EXPECT_EQ(shown.view(), c.view);
        EXPECT_EQ(shown.presetName(), c.shownName);
        if (!c.logged.isEmpty()) {
            // The capture covers the whole loop, so what ties a refusal to its case is the file
            // name inside the expected text.
            EXPECT_FALSE(errors.capture.messagesContaining(c.logged).isEmpty()) << c.logged.toStdString();
        }
        if (c.view == View::question) {
            EXPECT_EQ(shown.shownTexts(),
                (QStringList { QStringLiteral("Do you want to install the preset \"") + *c.shownName
                        + QStringLiteral("\"?"),
                    QStringLiteral("Install"), QStringLiteral("Cancel") }));
            // A fresh copy of its own in the program's cache folder, not the shared temporary one.
            EXPECT_TRUE(shown.localCopyPath().startsWith(cache + QLatin1Char('/')))
                << shown.localCopyPath().toStdString();
            // The copy gets this ending whatever the source was called, forest.json included.
            EXPECT_TRUE(shown.localCopyPath().endsWith(QStringLiteral(".preset")));
            QFile copy(shown.localCopyPath());
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_FALSE(copy.readAll().isEmpty());
        } else {
            // Compared as std::string because == on the two character pointers would compare
            // addresses.
            if (c.name == std::string("neither")) {
                gallery(QStringLiteral("invalid"));
            }
            // Never offered without a copy.
            EXPECT_EQ(shown.shownTexts(),
                (QStringList { QStringLiteral("This file is not a valid Sonorell preset."),
                    QStringLiteral("Only .srpreset files can be opened with Sonorell."),
                    QStringLiteral("Close") }));
        }
    }
    // filter() returns every match, so this also shows that the location was reported once and not
    // decoded: %2F is still there.
    EXPECT_EQ(errors.texts().filter(QStringLiteral("Failed to read content URI: ")),
        QStringList { QStringLiteral("Failed to read content URI: content://com.share/doc%2F7") })
        << "a content location is used as given";
    EXPECT_EQ(errors.texts().filter(QStringLiteral("Preset file not found: ")),
        QStringList {
            QStringLiteral("Preset file not found: ") + outside.filePath(QStringLiteral("gone.srpreset")) });
    delete page;
    // Cleared so that the next open() and the destructor do not delete the page twice.
    page = nullptr;
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty()) << "each copy goes with its page";

    // Nothing to install: a warning and home after the first frame.
    open(std::nullopt);
    settleUntil([this] { return !navigator->routes.isEmpty(); });
    EXPECT_EQ(navigator->routes, QStringList { QStringLiteral("/") });
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("SharedPresetPage opened without filePath")).size(),
        1);
    EXPECT_TRUE(queue->sent.empty());
}

TEST_F(SharedPresetPageTest, ANameInUseAsksForAnotherOneCaseSensitively)
{
    // Two presets are stored in each of the first two cases, and the proposal is "#2" in both.
    // "Forest #2" is free, so it can be saved at once; "Marsh #2" is stored already, so the dialog
    // opens flagged. An absent proposal means no dialog at all: "cove" does not clash with "Cove".
    struct Case {
        const char* name;
        QString file;
        QStringList stored;
        std::optional<QString> proposal;
        bool flagged;
    };
    // Each case under a name of its own: what one case stores stays for the next.
    const std::vector<Case> cases {
        { "count after the stem", QStringLiteral("Forest"),
            { QStringLiteral("Forest"), QStringLiteral("Forest #1") }, QStringLiteral("Forest #2"), false },
        { "proposal in use", QStringLiteral("Marsh"), { QStringLiteral("Marsh"), QStringLiteral("Marsh #2") },
            QStringLiteral("Marsh #2"), true },
        { "other case only", QStringLiteral("Cove"), { QStringLiteral("cove") }, std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storePresets(c.stored);
        queue->sent.clear();
        open(presetFile(c.file));
        press(QStringLiteral("Install"));
        // Either a dialog opens or the import is sent directly; waiting for one of them alone
        // would run into the time limit in the other cases.
        settleUntil([this] { return dialog() || !queue->sent.empty(); });
        auto* naming = qobject_cast<PresetNameDialog*>(dialog());
        if (!c.proposal) {
            EXPECT_EQ(naming, nullptr);
            EXPECT_EQ(sentNames(), QStringList { c.file });
            continue;
        }
        ASSERT_NE(naming, nullptr);
        EXPECT_EQ(naming->nameField()->text(), *c.proposal);
        EXPECT_EQ(naming->warningRow()->message(),
            c.flagged ? QString::fromLatin1(PresetNameDialog::kInUse) : QString());
        EXPECT_EQ(naming->saveButton()->isDisabled(), c.flagged);
        // Typing goes into the name from the start.
        EXPECT_EQ(window.focusWidget(), naming->nameField());
        if (c.name == std::string("proposal in use")) {
            gallery(QStringLiteral("rename_in_use"));
            // Measured anew on each call in window coordinates, so the place before and after the
            // message can be compared.
            const auto saveAt = [naming, this] {
                return QRect(naming->saveButton()->mapTo(&window, QPoint()), naming->saveButton()->size());
            };
            const QRect save = saveAt();
            press(QStringLiteral("Save"), naming);
            EXPECT_EQ(dialog(), naming) << "Save does nothing while the name is in use";
            // The dialog is stricter than the check before it: here "MARSH" clashes with "Marsh"
            // once trimmed, although "Cove" beside "cove" is let through without a dialog.
            naming->nameField()->setText(QStringLiteral("  MARSH  "));
            EXPECT_TRUE(naming->saveButton()->isDisabled()) << "in use, ignoring case";
            naming->nameField()->setText(QStringLiteral("   "));
            EXPECT_TRUE(naming->saveButton()->isDisabled()) << "blank";
            naming->nameField()->setText(QStringLiteral(" Marsh at Night "));
            EXPECT_FALSE(naming->saveButton()->isDisabled());
            EXPECT_TRUE(naming->warningRow()->message().isEmpty());
            drainDialogEvents();
            EXPECT_EQ(saveAt(), save) << "the message goes, the button stays";
        }
        // The spaces around " Marsh at Night " must be gone in what is sent; in the first case the
        // proposal is taken as it stands.
        const QString chosen = naming->nameField()->text().trimmed();
        press(QStringLiteral("Save"), naming);
        settleInstall();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(sentNames(), QStringList { chosen });
    }
}

TEST_F(SharedPresetPageTest, AnInstallIsConfirmedOnlyOnceTheStoredPresetIsFound)
{
    open(presetFile(QStringLiteral("Forest")));
    gallery(QStringLiteral("question"));
    // Keeps the import from answering, so the installing view can be checked and drawn before it
    // ends.
    queue->held = true;
    press(QStringLiteral("Install"));
    EXPECT_EQ(page->view(), View::installing);
    EXPECT_EQ(page->shownTexts(), QStringList { QStringLiteral("Loading...") });
    gallery(QStringLiteral("installing"));
    queue->held = false;
    settleUntil([this] { return page->view() == View::finished; });
    EXPECT_EQ(page->shownTexts(),
        (QStringList { QStringLiteral("Installation complete!"), QStringLiteral("Universe: Sea"),
            QStringLiteral("Finish") }));
    ASSERT_EQ(queue->sent.size(), 1u);
    EXPECT_EQ(queue->sent.front().name, QStringLiteral("Forest"));
    // The queue gets a URL, and it points to the page's cache copy, not to the file that was
    // opened.
    EXPECT_EQ(QUrl(queue->sent.front().path).toLocalFile(), page->localCopyPath());
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Installed preset")),
        QStringList { QStringLiteral("[Installer] Installed preset 'Forest' in universe 'Sea' (verified)") });
    gallery(QStringLiteral("finished"));

    // Reported installed, but the preset never shows: five looks 200 ms apart, then the failure.
    queue->outcomes = { SharedImportQueue::Outcome::notStored };
    open(presetFile(QStringLiteral("Marsh")));
    press(QStringLiteral("Install"));
    // A due timer means the first look found nothing and the next is scheduled; before that,
    // advancing the clock would have nothing to set off.
    settleUntil([this] { return verifyTimers->nextDue().has_value(); });
    // Five looks have four pauses between them, 4 × 200 = 800 ms. At 799 ms four looks are done,
    // and the last millisecond brings the fifth.
    verifyTimers->advance(std::chrono::milliseconds(799));
    drainDialogEvents();
    EXPECT_EQ(page->view(), View::installing) << "the fifth look is still to come";
    EXPECT_EQ(dialog(), nullptr);
    verifyTimers->advance(std::chrono::milliseconds(1));
    settleUntil([this] { return dialog() != nullptr; });
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->objectName(), QStringLiteral("shared_preset_failed_dialog"));
    // The page has gone back to the question behind the dialog, so the person can install again.
    EXPECT_EQ(page->view(), View::question);
    // No further look is scheduled once the failure is shown.
    EXPECT_EQ(verifyTimers->nextDue(), std::nullopt);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("(verification FAILED)")),
        QStringList {
            QStringLiteral("[Installer] Installed preset 'Marsh' in universe 'Sea' (verification FAILED)") });
    gallery(QStringLiteral("failed"));
}

TEST_F(SharedPresetPageTest, OnlyTheAnswerToItsOwnSendCountsAndRetryKeepsTheChosenName)
{
    // An import that ended before the page opened, published again with a later state.
    queue->add(SharedPresetInstallationEvent(presetFile(QStringLiteral("Old")), QStringLiteral("Old")));
    // The old import must be finished before the page opens, otherwise its answer would come while
    // the page listens.
    settleUntil([this] { return queue->state().localInstall().installed; });
    queue->sent.clear();
    // Puts the name in use, so pressing Install brings up the rename dialog and the chosen name
    // differs from the file's.
    storePresets({ QStringLiteral("Forest") });
    open(presetFile(QStringLiteral("Forest")));
    // Publishes the state that still says "Old" was installed. The import count has not moved, so
    // the page must not take it for an answer.
    queue->add(UserPresetInstallationEvent());
    drainDialogEvents();
    EXPECT_EQ(page->view(), View::question) << "the earlier import is not this page's";
    EXPECT_TRUE(errors.capture.messagesContaining(QStringLiteral("Installed preset")).isEmpty());

    queue->outcomes = { SharedImportQueue::Outcome::failed, SharedImportQueue::Outcome::failed,
        SharedImportQueue::Outcome::stored };
    press(QStringLiteral("Install"));
    settleUntil([this] { return dialog() != nullptr; });
    auto* naming = qobject_cast<PresetNameDialog*>(dialog());
    ASSERT_NE(naming, nullptr);
    naming->nameField()->setText(QStringLiteral("Forest by Night"));
    press(QStringLiteral("Save"), naming);
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE(failure);
        // Waits for the failure dialog by name, since the rename dialog may still be the one on
        // top.
        settleUntil([this] {
            return dialog() && dialog()->objectName() == QStringLiteral("shared_preset_failed_dialog");
        });
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->objectName(), QStringLiteral("shared_preset_failed_dialog"));
        EXPECT_EQ(page->view(), View::question);
        // Retry sends again without asking for a name, so three equal names are expected below.
        press(QStringLiteral("Retry"), dialog());
    }
    settleUntil([this] { return page->view() == View::finished; });
    EXPECT_EQ(sentNames(),
        (QStringList { QStringLiteral("Forest by Night"), QStringLiteral("Forest by Night"),
            QStringLiteral("Forest by Night") }));
    // One for "Old" and three for this page: failed, failed, stored.
    EXPECT_EQ(queue->state().localInstall().importCount, 4);
}

TEST_F(SharedPresetPageTest, FinishAndCancelCompleteAnIdleUpdatePhaseBeforeGoingHome)
{
    for (const QString& leave : { QStringLiteral("Cancel"), QStringLiteral("Finish") }) {
        SCOPED_TRACE(leave.toStdString());
        // A new orchestration starts idle.
        useInstallQueue(installs);
        provideOrchestration();
        navigator->routes.clear();
        // The cancelled round stores nothing, so "Forest" is still free in the second and installs
        // without a rename dialog.
        open(presetFile(QStringLiteral("Forest")));
        if (leave == QStringLiteral("Finish")) {
            press(QStringLiteral("Install"));
            settleUntil([this] { return page->view() == View::finished; });
        }
        // Checked first because a phase already completed would make the wait below pass without
        // proving anything.
        ASSERT_EQ(bloc->phase(), UpdateOrchestrationPhase::idle);
        press(leave);
        EXPECT_EQ(navigator->routes, QStringList { QStringLiteral("/") });
        // The route home is there right after the press; the phase may follow later, so it is
        // waited for.
        settleUntil([this] { return bloc->phase() == UpdateOrchestrationPhase::completed; });
        EXPECT_EQ(bloc->phase(), UpdateOrchestrationPhase::completed);
    }
    const QString reset = QStringLiteral("[Installer] Update orchestration phase reset to completed (was "
                                         "UpdateOrchestrationPhase.idle)");
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("phase reset")), (QStringList { reset, reset }));

    // A completed phase is left alone.
    open(presetFile(QStringLiteral("Forest")));
    // The orchestration is still the one the second round completed, so the count of reset lines
    // stays at 2.
    press(QStringLiteral("Cancel"));
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("phase reset")).size(), 2);
}

} // namespace
} // namespace sonorell::tests
