// A profile damaged between two starts: a database file that cannot be read, or a preference of
// the wrong type. The program starts all the same, keeps what it could not read and says so.
#include "app_program_fixture.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/persistence/db.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "core/global_data/global_data.h"
#include "core/navigation/route_rules.h"
#include "core/startup/db_startup.h"
#include "routes/content_update/download_page.h"
#include "routes/home/home_screen.h"
#include "support/gui/widget_render.h"
#include "support/sample_catalogue.h"
#include "support/sample_profile.h"
#include "widgets/dialogs/dialog_test_support.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace sonorell::tests {
namespace {

using Json = nlohmann::ordered_json;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class DamagedProfileStartTest : public AppProgramFixture {
protected:
    // The program on the profile until its home page has run its opening (on virtual time, for
    // the banner wait), noting the text of each message that showed on the way.
    void startUntilHome()
    {
        // A message of an earlier start would stay over the test's window.
        delete SnackBar::current(&window);
        shownMessages.clear();
        std::vector<QPointer<SnackBar>> seen;
        startProgram();
        ASSERT_TRUE(harness().runUntil([&] {
            SnackBar* bar = SnackBar::current(&window);
            if (bar && bar->isVisible() && std::find(seen.begin(), seen.end(), bar) == seen.end()) {
                seen.emplace_back(bar);
                shownMessages << bar->text();
                // To be looked at: the message over the page it shows on.
                saveToGallery(window.grab().toImage(),
                    QStringLiteral("damaged_profile_message_%1").arg(shownMessages.size()));
            }
            const auto* home = window.findChild<HomeScreen*>();
            if (home && home->isOpeningDone()) {
                return true;
            }
            harness().advance(std::chrono::milliseconds(100));
            return false;
        })) << shownPath().toStdString();
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    }
    QStringList movedAside(const QString& dbPath) const
    {
        return QFileInfo(dbPath).dir().entryList(
            { QFileInfo(dbPath).fileName() + QStringLiteral(".moved-*") }, QDir::Files);
    }

    QStringList shownMessages;
};

TEST_F(DamagedProfileStartTest, StartsOnAndKeepsWhatItCannotRead)
{
    struct Case {
        const char* name;
        // Either the database file's new bytes from its old ones, or one preference's new value.
        std::function<QByteArray(const QByteArray&)> damageDb;
        const char* key = nullptr;
        Json value {};
    };
    const std::vector<Case> cases = {
        { "garbage bytes in the database",
            [](const QByteArray&) {
                QByteArray bytes(16 * 1024, '\0');
                QRandomGenerator random(4711);
                random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                return bytes;
            } },
        { "database cut short", [](const QByteArray& stored) { return stored.left(stored.size() / 2); } },
        { "hasInstalledOnce a text", {}, "hasInstalledOnce", "yes" },
        { "relocateDataStorage a text", {}, "relocateDataStorage", "true" },
        { "selectedOrrinEnvironment a number", {}, "selectedOrrinEnvironment", 2 },
        { "schemaVersion a text", {}, "schemaVersion", "13" },
        { "a folder a list", {}, "supportDirectory", Json::array({ "/somewhere" }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir kept;
        const AppHarness::Options options { .profileFolder = kept.filePath(QStringLiteral("profile")),
            .withBannerHost = false };
        replaceHarness(options);
        startUntilHome();
        const QString dbPath = GlobalData::instance().filePaths.databasePath;
        const QString preferencesPath = harness().preferences().backingFilePath();
        closeProgram();
        replaceHarness(options);

        QByteArray damagedDb;
        if (c.damageDb) {
            damagedDb = c.damageDb(readAll(dbPath));
            writeAll(dbPath, damagedDb);
        } else {
            Json stored = Json::parse(readAll(preferencesPath).toStdString());
            ASSERT_TRUE(stored.contains("supportDirectory")) << "a profile that has been used";
            stored[c.key] = c.value;
            writeAll(preferencesPath, QByteArray::fromStdString(stored.dump(2)));
        }
        const Json before = Json::parse(readAll(preferencesPath).toStdString());
        const qsizetype logged = errors.capture.lines().size();

        startUntilHome();

        const QStringList lines = errors.capture.lines().mid(logged);
        EXPECT_TRUE(lines.filter(QStringLiteral("Start-up failed")).isEmpty());
        ASSERT_TRUE(ServiceLocator::instance().isRegistered<Db>());
        EXPECT_EQ(ServiceLocator::instance().get<Db>()->schemaVersion(), 13);
        if (c.damageDb) {
            // The unreadable file is kept beside the new one, byte for byte, and the log names it;
            // the home page says what happened.
            const QStringList moved = movedAside(dbPath);
            ASSERT_EQ(moved.size(), 1);
            const QString keptFile = QFileInfo(dbPath).dir().filePath(moved.front());
            EXPECT_EQ(readAll(keptFile), damagedDb);
            EXPECT_EQ(lines.filter(QStringLiteral("The stored database file was moved aside to ") + keptFile)
                          .size(),
                1);
            EXPECT_EQ(shownMessages, QStringList { QString::fromLatin1(HomeScreen::kLibraryResetText) });
        } else {
            // One warning naming the key; every other stored value as it was (the open count
            // counts starts).
            const QStringList warnings
                = lines.filter(QStringLiteral("Preference \"%1\"").arg(QLatin1String(c.key)));
            ASSERT_EQ(warnings.size(), 1) << lines.join(u'\n').toStdString();
            EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("A W: ")))
                << warnings.front().toStdString();
            const Json after = Json::parse(readAll(preferencesPath).toStdString());
            for (const auto& item : before.items()) {
                if (item.key() != c.key && item.key() != "appOpenCount") {
                    EXPECT_EQ(after.value(item.key(), Json()), item.value()) << item.key();
                }
            }
            EXPECT_TRUE(movedAside(dbPath).isEmpty());
            EXPECT_EQ(shownMessages, QStringList());
        }
        closeProgram();

        // Told once: the next start finds the new library and says nothing more.
        if (c.damageDb) {
            replaceHarness(options);
            startUntilHome();
            EXPECT_EQ(movedAside(dbPath).size(), 1);
            EXPECT_EQ(shownMessages, QStringList());
            closeProgram();
        }
    }
}

// The shown label button with this text below `root`, or null.
TextButtonBase* buttonIn(QWidget* root, const QString& text)
{
    for (TextButtonBase* button : root->findChildren<TextButtonBase*>()) {
        if (button->isVisible() && button->label() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST_F(DamagedProfileStartTest, TheResetNoticeLeavesTheUpdateQuestionFree)
{
    for (const QSize size : { QSize(1000, 760), QSize(360, 560) }) {
        SCOPED_TRACE(size.width());
        // The sample library, then its file damaged: the start moves it aside and begins empty,
        // and the update run at once asks whether to download the content again.
        QTemporaryDir kept;
        const AppHarness::Options options { .profileFolder = kept.filePath(QStringLiteral("profile")),
            .dbKey = QByteArray(32, '\x5a'),
            .withBannerHost = false };
        // As after the program's first start on it.
        ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey,
            [] { waitForTask(Preferences::instance().setHasInstalledOnce(true)); }));
        QDirIterator files(*options.profileFolder, { QString::fromLatin1(DbStartup::kFileName) },
            QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        ASSERT_TRUE(files.hasNext());
        writeAll(files.next(), QByteArray(16 * 1024, '\x17'));
        replaceHarness(options).startUp();
        harness().hostPackages(SampleCatalogue::packages());
        delete SnackBar::current(&window);
        window.resize(size);
        startProgram();

        SnackBar* notice = nullptr;
        std::chrono::milliseconds shownAt {};
        DownloadPage* question = nullptr;
        ASSERT_TRUE(harness().runUntil([&] {
            if (!notice && SnackBar::current(&window)) {
                notice = SnackBar::current(&window);
                shownAt = harness().timers()->now();
            }
            const QList<DownloadPage*> pages = window.findChildren<DownloadPage*>();
            question = pages.isEmpty() ? nullptr : pages.first();
            if (question && buttonIn(question, QStringLiteral("Later"))) {
                return true;
            }
            harness().advance(std::chrono::milliseconds(100));
            return false;
        }));
        ASSERT_NE(notice, nullptr);
        const QPointer<SnackBar> shown(notice);
        EXPECT_EQ(shown->text(), QString::fromLatin1(HomeScreen::kLibraryResetText));
        saveToGalleryInBothPalettes(
            window, QStringLiteral("damaged_profile_reset_notice_over_update_%1").arg(size.width()));

        // For as long as the notice shows, both answers are seen whole and take a press.
        int looks = 0;
        while (shown && shown->isVisible()) {
            const QRect over = shown->geometry();
            for (const QString& label : { QStringLiteral("Update"), QStringLiteral("Later") }) {
                TextButtonBase* button = buttonIn(question, label);
                ASSERT_NE(button, nullptr) << label.toStdString();
                const QRect at(button->mapTo(&window, QPoint()), button->size());
                EXPECT_FALSE(over.intersects(at)) << label.toStdString();
                QWidget* pressed = window.childAt(at.center());
                EXPECT_TRUE(pressed == button || button->isAncestorOf(pressed)) << label.toStdString();
            }
            ++looks;
            harness().advance(std::chrono::milliseconds(500));
            harness().settle();
        }
        EXPECT_GT(looks, 0);
        // Its whole time, as long as before: it came within the 100 ms step before it was seen
        // (at most that step early, so seen up to 100 ms late) and went within the 500 ms step
        // before it was missed.
        const auto lasted = harness().timers()->now() - shownAt;
        EXPECT_GE(lasted, HomeScreen::kLibraryResetDuration - std::chrono::milliseconds(100));
        EXPECT_LE(lasted, HomeScreen::kLibraryResetDuration + std::chrono::milliseconds(500));
        closeProgram();
    }
}

} // namespace
} // namespace sonorell::tests
