// The key-value editors over a real preferences file in a temp folder and the harness's secure
// store behind the real PersistentStorage.
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/reported_errors.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "features/drawer/utils/sr_provider_persistent_data.h"
#include "features/drawer/utils/sr_shared_preferences_data.h"
#include "features/drawer/view/dev_menu/dev_list_tile.h"
#include "features/drawer/view/dev_menu/sr_simple_map_dev_screen.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Holds the window and the screen and leaves the choice of store to the derived fixtures or to the
// test. The helpers below work on screen, so open() has to come before them.
class EditorFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        delete screen;
    }

    SRSimpleMapDevScreen& open(std::shared_ptr<SRSimpleMapDevDataProvider> provider)
    {
        screen = new SRSimpleMapDevScreen(std::move(provider), nullptr, &window.host);
        screen->resize(window.host.size());
        screen->show();
        // No waiting loop is needed here: once the events are drained, the rows are there to be
        // read.
        drainDialogEvents();
        return *screen;
    }
    QStringList keys() const
    {
        QStringList list;
        // The keys come in the order of the rows on the screen, which is what the sorting test
        // compares.
        for (DevListTile* row : screen->rows()) {
            list << row->titleLabel()->text();
        }
        return list;
    }
    // The key must have a row, as the result of row() is used unchecked.
    QString value(const QString& key) const { return screen->row(key)->subtitleLabel()->text(); }
    QString snackBar()
    {
        const SnackBar* bar = SnackBar::current(&window.host);
        // No bar reads as an empty text, so a comparison with QString() checks that nothing was
        // announced.
        return bar ? bar->text() : QString();
    }
    // Gives null when the top dialog is of another type, so a test can check which dialog was
    // opened. A route must be open.
    template <typename T> T* dialog() { return qobject_cast<T*>(window.top()->content()); }
    void edit(const QString& key)
    {
        // The edit goes on until its picker is answered, and the test itself gives that answer
        // later, so it is not waited for here.
        startDetached(screen->edit(key));
        drainDialogEvents();
    }
    // Saves the picker open on top and lets the write finish.
    void save()
    {
        dialog<ValuePickerDialog>()->save();
        drainDialogEvents();
    }

    DialogWindow window { { 600, 800 } };
    SRSimpleMapDevScreen* screen = nullptr;
};

class InternalValuesPreferencesTest : public EditorFixture {
protected:
    void SetUp() override
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One entry for each kind of value, a string, an integer, a bool, a fraction and a list,
        // in an order that is not sorted. The capital letter in one key matters to the sorting
        // test.
        file.write(R"({"zeta":"last","count":12,"flag":true,"ratio":0.5,"tags":["a","b"],"Upper":"first"})");
        file.close();
        waitForTask(preferences->load());
    }
    void TearDown() override
    {
        // The screen goes first, since its provider was built over these preferences; the shared
        // instance is reset after that.
        EditorFixture::TearDown();
        Preferences::resetInstanceForTesting();
    }
    // The file as the next start reads it.
    nlohmann::ordered_json stored() const
    {
        // Reads the file and not the object in memory, so a change that was never written shows
        // up. The file has to exist with content, since parsing an empty text throws.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return nlohmann::ordered_json::parse(file.readAll().toStdString());
    }

    ReportedErrors errors;
    // The order of these members matters: path is made from folder and preferences from path. In
    // reverse, the folder is removed last, after the preferences that write into it.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("preferences.json"));
    std::unique_ptr<Preferences> preferences = std::make_unique<Preferences>(path);
};

TEST_F(InternalValuesPreferencesTest, EntriesAreSortedByCodeUnitAndShownByType)
{
    open(std::make_shared<SRSharedPreferencesData>(*preferences));
    // A capital U (0x55) sorts before a small c (0x63), so "Upper" leads; a sort without regard to
    // case would put it between "tags" and "zeta". The entry migrationCompleted is not in the text
    // written by SetUp, yet it is listed once load() has run.
    EXPECT_EQ(keys(),
        (QStringList { QStringLiteral("Upper"), QStringLiteral("count"), QStringLiteral("flag"),
            QStringLiteral("migrationCompleted"), QStringLiteral("ratio"), QStringLiteral("tags"),
            QStringLiteral("zeta") }));
    EXPECT_EQ(value(QStringLiteral("ratio")), QStringLiteral("0.5"));
    EXPECT_EQ(value(QStringLiteral("tags")), QStringLiteral("[a, b]"));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("internal_values_preferences"));

    QTest::mouseClick(screen->row(QStringLiteral("zeta"))->subtitleLabel(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("last"));
    EXPECT_EQ(snackBar(), QStringLiteral("Copied to clipboard"));
}

TEST_F(InternalValuesPreferencesTest, AnIntegerKeepsItsLastReadableValueAndABoolIsWrittenAgain)
{
    open(std::make_shared<SRSharedPreferencesData>(*preferences));

    edit(QStringLiteral("count"));
    ASSERT_NE(dialog<ValuePickerDialog>(), nullptr);
    EXPECT_EQ(dialog<ValuePickerDialog>()->dialogTitle()->title(), QStringLiteral("Edit count"));
    // "12a" is no integer, so one error is reported and the picker stays at 12, the last value it
    // could read. Saving then writes 12 and not the text in the field.
    dialog<ValuePickerDialog>()->field()->setText(QStringLiteral("12a"));
    EXPECT_EQ(errors.texts().size(), 1);
    save();
    EXPECT_EQ(snackBar(), QStringLiteral("Value updated. count=12"));
    EXPECT_EQ(stored()["count"], 12);

    // Saving the bool's own value writes it again: the file is made anew.
    QFile::remove(path);
    edit(QStringLiteral("flag"));
    // A bool is chosen from a list rather than typed, so no unreadable value can come from it.
    ASSERT_NE(dialog<ValuePickerDialog>()->choices(), nullptr);
    EXPECT_EQ(dialog<ValuePickerDialog>()->choices()->currentText(), QStringLiteral("true"));
    save();
    EXPECT_EQ(snackBar(), QStringLiteral("Value updated. flag=true"));
    EXPECT_EQ(stored()["flag"], true);

    edit(QStringLiteral("ratio"));
    dialog<ValuePickerDialog>()->field()->setText(QStringLiteral("2"));
    save();
    EXPECT_EQ(snackBar(), QStringLiteral("Value updated. ratio=2.0"));
    // A whole number typed for a fraction must stay one in the file. Written as 2 it would be read
    // as an integer at the next start, and the entry would have changed its type.
    EXPECT_TRUE(stored()["ratio"].is_number_float());
    EXPECT_EQ(value(QStringLiteral("ratio")), QStringLiteral("2.0"));
}

TEST_F(InternalValuesPreferencesTest, AListIsAContractFailureAndIsStoredAsTheEditedText)
{
    open(std::make_shared<SRSharedPreferencesData>(*preferences));
    edit(QStringLiteral("tags"));
    // The picker has no editor for a list. It reports this once and still opens, as a text field
    // holding the text that the row shows.
    EXPECT_EQ(errors.capture
                  .messagesContaining(QStringLiteral(
                      "Assertion failed. Message: showValuePicker initValue type not supported"))
                  .size(),
        1);
    ASSERT_NE(dialog<ValuePickerDialog>()->field(), nullptr);
    EXPECT_EQ(dialog<ValuePickerDialog>()->field()->text(), QStringLiteral("[a, b]"));
    dialog<ValuePickerDialog>()->field()->setText(QStringLiteral("a;b"));
    save();
    // The entry is a string from here on; the edited text is not taken apart into a list again.
    EXPECT_EQ(stored()["tags"], "a;b");
    EXPECT_EQ(snackBar(), QStringLiteral("Value updated. tags=a;b"));

    // An unchanged text is not written.
    delete SnackBar::current(&window.host);
    edit(QStringLiteral("zeta"));
    // Unlike the bool, whose own value is written again, a string left as it was ends without a
    // write or a message.
    save();
    EXPECT_EQ(snackBar(), QString());
}

TEST_F(InternalValuesPreferencesTest, RemovalAsksAndSaysWhichKeyWent)
{
    open(std::make_shared<SRSharedPreferencesData>(*preferences));
    startDetached(screen->confirmRemoval(QStringLiteral("count")));
    drainDialogEvents();
    auto* question = dialog<AlertDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->titleLabel()->text(), QStringLiteral("Remove count !!!!"));
    tap(labelled(question, QStringLiteral("Remove")));
    drainDialogEvents();

    EXPECT_EQ(snackBar(), QStringLiteral("Key:count removed."));
    // The key has to be gone from the rows and from the file; either one alone would let it come
    // back or stay in view.
    EXPECT_FALSE(keys().contains(QStringLiteral("count")));
    EXPECT_FALSE(stored().contains("count"));
}

TEST_F(EditorFixture, AnEmptyStoreGivesAnEmptyListNotTheEmptyText)
{
    QTemporaryDir folder;
    // The file does not exist and load() is not called, so not even migrationCompleted is listed.
    Preferences empty(folder.filePath(QStringLiteral("none.json")));
    open(std::make_shared<SRSharedPreferencesData>(empty));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_EQ(screen->message(), QString());
}

class InternalValuesSecureStoreTest : public EditorFixture {
protected:
    void SetUp() override
    {
        harness.start();
        // The store holds strings, so the time goes in as decimal milliseconds since the epoch.
        // The last of the four keys belongs to none of the listed ones and has to stay hidden.
        store().values.insert(QStringLiteral("appUtilStartDateTime"), QString::number(startMs));
        store().values.insert(QStringLiteral("databaseKey"), QStringLiteral("secret-key"));
        store().values.insert(QStringLiteral("preDemoUserCubitUserPassword"), QStringLiteral("pw"));
        store().values.insert(QStringLiteral("perUserToken"), QStringLiteral("not ours"));
    }
    void TearDown() override
    {
        // The screen is deleted while the storage its provider works on is still running.
        EditorFixture::TearDown();
        harness.stop();
    }
    MemorySecureStore& store() { return harness.secureStore(); }

    AppHarness harness;
    // Built in local time, as the screen shows local time, so the expected 15:30:10.250 does not
    // depend on the zone of the machine.
    const qint64 startMs
        = QDateTime(QDate(2028, 3, 4), QTime(15, 30, 10, 250), Qt::LocalTime).toMSecsSinceEpoch();
};

TEST_F(InternalValuesSecureStoreTest, OnlyOurKeysAreListedAndSecretsAreMaskedAndUntouchable)
{
    open(std::make_shared<SRProviderPersistentData>(harness.storage()));
    EXPECT_FALSE(keys().contains(QStringLiteral("perUserToken")));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("internal_values_secure_store"));
    for (const char* secret : { "databaseKey", "preDemoUserCubitUserPassword" }) {
        DevListTile* row = screen->row(QString::fromLatin1(secret));
        ASSERT_NE(row, nullptr) << secret;
        EXPECT_EQ(row->subtitleLabel()->text(), QStringLiteral("********"));
        EXPECT_TRUE(row->findChildren<MyIconButton*>().isEmpty()) << secret;
        // A known text shows that the click copies nothing at all: neither the value nor the row
        // of asterisks may replace it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(row->subtitleLabel(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // The row has no buttons, so both actions are called directly. The screen itself has to
        // refuse them, which shows in no dialog being opened.
        startDetached(screen->edit(QString::fromLatin1(secret)));
        startDetached(screen->confirmRemoval(QString::fromLatin1(secret)));
        drainDialogEvents();
        EXPECT_EQ(window.layer()->routeCount(), 0);
    }
    EXPECT_EQ(store().values.value(QStringLiteral("databaseKey")), QStringLiteral("secret-key"));
    EXPECT_EQ(store().values.value(QStringLiteral("preDemoUserCubitUserPassword")), QStringLiteral("pw"));
}

TEST_F(InternalValuesSecureStoreTest, TheStartTimeIsADateTimeWhosePickerReachesTheStoredDay)
{
    open(std::make_shared<SRProviderPersistentData>(harness.storage()));
    const QString key = QStringLiteral("appUtilStartDateTime");
    EXPECT_EQ(value(key), QStringLiteral("2028-03-04 15:30:10.250"));

    edit(key);
    auto* picker = dialog<DatePickerDialog>();
    ASSERT_NE(picker, nullptr);
    // Later than the usual last day: offered as it is, not clamped.
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2028, 3, 4));
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
    picker->calendar()->setSelectedDate(QDate(2026, 2, 3));
    picker->confirm();
    drainDialogEvents();

    // The calendar gives a day without a time, so the old 15:30:10.250 is not carried over: local
    // midnight of the chosen day is stored.
    const qint64 midnight = QDateTime(QDate(2026, 2, 3), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    EXPECT_EQ(store().values.value(key), QString::number(midnight));
    EXPECT_EQ(value(key), QStringLiteral("2026-02-03 00:00:00.000"));
    EXPECT_EQ(snackBar(), QStringLiteral("Value updated. appUtilStartDateTime=2026-02-03 00:00:00.000"));
    // The usual last day for 3 February 2026 is 1 January 2027. The stored 4 March 2028 lies
    // beyond that, which is why the picker has to make room for it.
    EXPECT_EQ(DatePickerDialog::lastDate(QDate(2026, 2, 3)), QDate(2027, 1, 1));
}

} // namespace
