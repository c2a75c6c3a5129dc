// What a later start on the profile hands to the running program, delivered as the program's
// entry delivers it (the profile guard's signal to the program's ReceivedLinkWorkflow), through
// the whole program on the sample profile: a preset file opens the shared preset page with its
// question, another file its "not a valid preset" view, a demo link its page; each waits behind
// what the program shows (the start, the update run, an open form, edit mode's unsaved changes, a
// shared preset page) and opens once the person is back on the board. One test hands the file
// over from a real second start of the program on the profile.
#include "app_program_walk.h"

#include "core/navigation/route_rules.h"
#include "core/profile_guard.h"
#include "routes/shared_preset/shared_preset_page.h"
#include "support/gui/widget_render.h"
#include "support/profile_process.h"
#include "support/ready_package.h"
#include "support/sample_catalogue.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <functional>

namespace sonorell::tests {
namespace {

using View = SharedPresetPage::View;

const char* const kEditQuestion = "If you cancel without saving, your changes will be lost.";

class ReceivedLinkAppTest : public AppProgramWalk {
protected:
    ReceivedLinkAppTest() { links->listenTo(guard); }

    // As the guard of the running program hands it over.
    void hand(const QString& argument)
    {
        Q_EMIT guard.argumentReceived(argument);
        harness().settle();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = outside.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writePreset(const QString& name)
    {
        nlohmann::ordered_json document = ReadyPackage::of(ReadyPackage::Kind::preset).document;
        document["preset"]["defaultDisplayName"] = name.toStdString();
        return writeFile(name + QStringLiteral(".srpreset"), QByteArray::fromStdString(document.dump()));
    }

    SharedPresetPage* sharedPage() const
    {
        return app && app->router() ? qobject_cast<SharedPresetPage*>(app->router()->page()) : nullptr;
    }
    // Waits for the shared preset page to ask about the preset of that name.
    bool asksToInstall(const QString& name)
    {
        return runUntil([this, &name] {
            return sharedPage() && sharedPage()->view() == View::question
                && sharedPage()->presetName() == name;
        });
    }
    // Virtual time runs on a while, with everything it brings.
    void letTimePass()
    {
        for (int i = 0; i < 30; ++i) {
            noteShownPath();
            harness().advance(std::chrono::milliseconds(100));
        }
    }
    bool everShown(const char* path) const { return seenPaths.contains(QString::fromLatin1(path)); }

    QTemporaryDir outside;
    ProfileGuard guard { outside.filePath(QStringLiteral("settings")) };
};

TEST_F(ReceivedLinkAppTest, AFileOrDemoLinkOpensOverTheBoardAsAtAStart)
{
    startOnSampleProfile();
    loadFirstPreset();
    hand(QStringLiteral("--nonsense"));
    letTimePass();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));

    const QString preset = writePreset(QStringLiteral("Harbour at night"));
    hand(preset);
    ASSERT_TRUE(asksToInstall(QStringLiteral("Harbour at night"))) << shownTexts();
    EXPECT_TRUE(showsText(QStringLiteral("Do you want to install the preset \"Harbour at night\"?")));
    EXPECT_EQ(errors.capture
                  .messagesContaining(QStringLiteral("Opening shared preset (warm): ")
                      + QUrl::fromLocalFile(preset).toString(QUrl::FullyEncoded))
                  .size(),
        1);
    saveToGalleryInBothPalettes(window, QStringLiteral("received_link_question"));

    // A second file while the first installs waits until the person leaves the page.
    ASSERT_TRUE(click(QStringLiteral("Install")));
    const QString notes = writeFile(QStringLiteral("notes.txt"), QByteArrayLiteral("not a preset"));
    hand(notes);
    ASSERT_TRUE(runUntil([this] { return sharedPage() && sharedPage()->view() == View::finished; }))
        << shownTexts();
    letTimePass();
    ASSERT_EQ(sharedPage()->presetName(), QStringLiteral("Harbour at night"));
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(runUntil([this] { return sharedPage() && sharedPage()->invalidFile(); })) << shownTexts();
    EXPECT_TRUE(showsText(QStringLiteral("This file is not a valid Sonorell preset.")));
    saveToGalleryInBothPalettes(window, QStringLiteral("received_link_invalid"));

    ASSERT_TRUE(click(QStringLiteral("Close")));
    const QString demo = QStringLiteral("/demo_mode?version=2&user=gm&password=abc");
    hand(demo);
    ASSERT_TRUE(runUntilShown(RouteRules::kDemoMode)) << shownTexts();
    EXPECT_EQ(app->router()->location()->text(), demo);
    EXPECT_EQ(links->state().opened, 3);
    closeProgram();
}

// The program started again on the profile, from another folder with a relative path (as a file
// manager's "open with" does), ends with 0; the running program opens the file as a start link.
TEST_F(ReceivedLinkAppTest, ASecondStartHandsItsFileToTheRunningProgram)
{
    startOnSampleProfile();
    loadFirstPreset();
    // As the program's entry holds its profile: the guard on the settings folder, its arguments
    // going to the links, running once the window shows.
    ProfileGuard profileGuard(harness().profilePath() + QStringLiteral("/.config/Sonorell"));
    links->listenTo(profileGuard);
    ASSERT_EQ(profileGuard.acquire(), ProfileGuard::Outcome::acquired);
    profileGuard.setState(ProfileGuard::State::running);

    struct Case {
        QString file;
        std::function<bool(const SharedPresetPage&)> shown;
        QString text;
        QString leave;
    };
    const Case cases[] = {
        { QFileInfo(writePreset(QStringLiteral("Harbour at night"))).fileName(),
            [](const SharedPresetPage& page) {
                return page.view() == View::question
                    && page.presetName() == QStringLiteral("Harbour at night");
            },
            QStringLiteral("Do you want to install the preset \"Harbour at night\"?"),
            QStringLiteral("Cancel") },
        { QFileInfo(writeFile(QStringLiteral("notes.txt"), QByteArrayLiteral("not a preset"))).fileName(),
            [](const SharedPresetPage& page) { return page.invalidFile(); },
            QStringLiteral("This file is not a valid Sonorell preset."), QStringLiteral("Close") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QProcess second;
        // Not this process's folder: the file is found only if the second start resolves it.
        second.setWorkingDirectory(outside.path());
        startOnProfile(second, harness().profilePath(), QStringLiteral(SONORELL_PROGRAM), { c.file });
        ASSERT_TRUE(second.waitForStarted());
        // The guard answers from its own thread; its signal needs this loop turning.
        ASSERT_TRUE(runUntil([&second] { return second.state() == QProcess::NotRunning; }));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().data();

        ASSERT_TRUE(runUntil([this, &c] { return sharedPage() && c.shown(*sharedPage()); })) << shownTexts();
        EXPECT_TRUE(showsText(c.text)) << shownTexts();
        EXPECT_EQ(errors.capture
                      .messagesContaining(QStringLiteral("Opening shared preset (warm): ")
                          + QUrl::fromLocalFile(outside.filePath(c.file)).toString(QUrl::FullyEncoded))
                      .size(),
            1);
        ASSERT_TRUE(click(c.leave));
        ASSERT_TRUE(runUntilShown(RouteRules::kHome)) << shownTexts();
    }
    EXPECT_EQ(links->state().opened, 2);
    closeProgram();
}

// Handed over before the application exists and during the update run: the start's own pages,
// the update and the universe form come first, the preset is loaded, then the files open in turn.
TEST_F(ReceivedLinkAppTest, LinksWaitBehindTheStartTheUpdateAndAnOpenForm)
{
    hand(writePreset(QStringLiteral("First")));
    startOnSampleProfile([this] {
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kContentUpdate));
        hand(writePreset(QStringLiteral("Second")));
    });
    ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
    letTimePass();
    EXPECT_FALSE(everShown(RouteRules::kSharedPreset)) << seenPaths.join(u' ').toStdString();

    QTest::mouseClick(shownWidgets<UniverseTile>().first(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([] { return shownPresetList() != nullptr; })) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Load")));
    ASSERT_TRUE(asksToInstall(QStringLiteral("First"))) << shownTexts();
    EXPECT_EQ(highlightedPreset(), QLatin1String(SampleCatalogue::kHarbour)) << "the load went through first";
    ASSERT_TRUE(click(QStringLiteral("Cancel")));
    ASSERT_TRUE(asksToInstall(QStringLiteral("Second"))) << shownTexts();
    closeProgram();
}

// Edit mode keeps its unsaved changes and its question: the file opens once edit mode has ended.
TEST_F(ReceivedLinkAppTest, UnsavedEditsAreAskedAboutBeforeTheFileOpens)
{
    startOnSampleProfile();
    loadFirstPreset();
    enterEditMode();
    emptyFirstLocationSlot();
    hand(writePreset(QStringLiteral("Harbour at night")));
    letTimePass();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    EXPECT_TRUE(editMode()->state().isDirty());

    // Edit mode's own question comes first; dismissed, it keeps the changes, and the file waits on.
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
    ASSERT_TRUE(runUntil([] { return showsText(QString::fromUtf8(kEditQuestion)); })) << shownTexts();
    letTimePass();
    EXPECT_TRUE(showsText(QString::fromUtf8(kEditQuestion)));
    tapBarrier(layer()->topRoute());
    ASSERT_TRUE(runUntil([this] { return !layer()->topRoute(); })) << shownTexts();
    letTimePass();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    EXPECT_TRUE(editMode()->state().isDirty());

    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
    ASSERT_TRUE(runUntil([] { return showsText(QString::fromUtf8(kEditQuestion)); })) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Yes")));
    ASSERT_TRUE(asksToInstall(QStringLiteral("Harbour at night"))) << shownTexts();
    closeProgram();
}

} // namespace
} // namespace sonorell::tests
