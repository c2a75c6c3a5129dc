// Picking a preset file for the shared preset page: the request, a cancel that only logs, the
// route that carries the path, and the toolkit's dialog behind the picker.
#include "common/utils/task_utils.h"
#include "common/widgets/file_picker/file_dialog_folder_picker.h"
#include "common/widgets/file_picker/file_dialog_picker.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_location.h"
#include "common/widgets/file_picker/pick_and_install_preset.h"
#include "support/log_capture.h"
#include "support/recording_file_picker.h"
#include "support/recording_navigator.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Gives pickAndInstallPreset a scope holding a recording picker and a recording navigator, so a
// test sets the picker's answer and then reads which requests and routes came out.
class PresetImportTest : public ::testing::Test {
public:
    PresetImportTest()
    {
        scope->provide<IFilePicker>(picker);
        scope->provide<INavigator>(navigator);
    }

    InitialisedLogCapture log;
    std::shared_ptr<RecordingFilePicker> picker = std::make_shared<RecordingFilePicker>();
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
};

TEST_F(PresetImportTest, AsksForOnePresetFileAndOnlyLogsACancel)
{
    // No answer is set on the picker, and the run is expected to end as a cancel: one log line, no
    // route.
    waitForTask(pickAndInstallPreset(nullptr, scope));

    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests.first().title, QStringLiteral("Preset import"));
    EXPECT_EQ(picker->requests.first().extensions, QStringList { QStringLiteral("srpreset") });
    EXPECT_FALSE(picker->requests.first().allowMultiple);
    EXPECT_TRUE(navigator->routes.isEmpty());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Preset-Import")),
        QStringList { QStringLiteral("[Preset] Preset-Import canceled") });
}

TEST_F(PresetImportTest, ThePickedPathTravelsAsOneEncodedComponent)
{
    // The paths carry characters with a meaning in a query: an unencoded "&" would end the value,
    // "#" would start a fragment, and "+" may be read as a space. The last one adds backslashes
    // and a drive colon.
    for (const QString& path : { QStringLiteral("/home/gm/My Presets/Wald & Höhle?#1.srpreset"),
             QStringLiteral("/tmp/a+b=c;d.srpreset"), QStringLiteral("C:\\Users\\gm\\Über uns.srpreset") }) {
        SCOPED_TRACE(path.toStdString());
        // The navigator serves the whole loop; cleared here, a size of 1 below means this path's
        // route.
        navigator->routes.clear();
        picker->answer = { path };
        waitForTask(pickAndInstallPreset(nullptr, scope));
        ASSERT_EQ(navigator->routes.size(), 1);
        const QString& route = navigator->routes.first();
        EXPECT_TRUE(route.startsWith(QStringLiteral("/shared_preset_screen?filePath=")))
            << route.toStdString();
        // The one "?" allowed is the separator after the screen's name; the first path has a "?"
        // of its own, which must arrive as %3F.
        EXPECT_EQ(route.count(QLatin1Char('?')), 1) << "nothing of the path is left unencoded";
        EXPECT_FALSE(route.contains(QLatin1Char(' ')));
        EXPECT_EQ(RouteLocation::parse(route).queryParameter(QStringLiteral("filePath")), path);
    }
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("Preset-Import")).isEmpty());
}

TEST_F(PresetImportTest, TheFileDialogOffersPresetFilesAndAnswersWithTheChoice)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Forest.srpreset"));
    // Creates the file empty; the temporary QFile closes at the end of the statement. In
    // ExistingFile mode the dialog takes a name only if that file exists.
    QFile(file).open(QIODevice::WriteOnly);
    QWidget window;
    window.resize(800, 600);
    window.show();
    FileDialogPicker filePicker(&window);

    for (const bool accept : { true, false }) {
        SCOPED_TRACE(accept ? "chosen" : "cancelled");
        // The task is kept and not awaited yet: it finishes when the dialog is answered further
        // down, so waiting here would be waiting for an answer that nobody gives.
        auto picking
            = filePicker.pickFiles({ QStringLiteral("Preset import"), { QStringLiteral("srpreset") } });
        drainDialogEvents();
        auto* dialog = window.findChild<QFileDialog*>(QString::fromLatin1(FileDialogPicker::kDialogName));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preset import"));
        EXPECT_EQ(dialog->nameFilters(), QStringList { QStringLiteral("srpreset (*.srpreset)") });
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        if (accept) {
            // As a user would: the folder, then the name typed.
            dialog->setDirectory(folder.path());
            // The name is the one Qt gives the line edit of its own widget dialog, so the lookup
            // depends on the dialog not being the platform's native one.
            auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameEdit, nullptr);
            nameEdit->setText(QStringLiteral("Forest.srpreset"));
            // QFileDialog declares accept() protected; through the QDialog base it is public, and
            // virtual dispatch still reaches the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        const QStringList files = waitForTask(std::move(picking));
        EXPECT_EQ(files, accept ? QStringList { file } : QStringList());
        drainDialogEvents();
        EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr) << "the dialog goes once answered";
    }
}

// The program runs in its own folder; a person's files lie in the documents, or at least at home.
TEST_F(PresetImportTest, BothPickersOpenInTheUsersDocumentsElseAtHome)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Were the documents folder also the working directory, a dialog that simply opened in the
    // working directory would pass unnoticed.
    ASSERT_NE(QDir(documents).canonicalPath(), QDir::current().canonicalPath());
    QWidget window;
    window.resize(800, 600);
    window.show();
    FileDialogPicker filePicker(&window);
    FileDialogFolderPicker folderPicker(&window);
    // Reports where the dialog of that name opened and then rejects it, which lets the waiting
    // pick finish as a cancel. Without a dialog it returns a text that equals no expected folder,
    // so the comparison fails with a readable message.
    const auto openedIn = [&window](const char* name) {
        drainDialogEvents();
        auto* dialog = window.findChild<QFileDialog*>(QString::fromLatin1(name));
        if (!dialog) {
            return QStringLiteral("<no dialog>");
        }
        const QString folder = dialog->directory().canonicalPath();
        dialog->reject();
        return folder;
    };
    for (const bool withDocuments : { false, true }) {
        SCOPED_TRACE(withDocuments ? "documents" : "no documents folder");
        if (withDocuments) {
            ASSERT_TRUE(QDir().mkpath(documents));
        } else {
            QDir(documents).removeRecursively();
        }
        // Worked out after the folder's state was set for this round, since canonicalPath() is
        // empty for a folder that does not exist.
        const QString expected = QDir(withDocuments ? documents : QDir::homePath()).canonicalPath();
        auto files
            = filePicker.pickFiles({ QStringLiteral("Preset import"), { QStringLiteral("srpreset") } });
        EXPECT_EQ(openedIn(FileDialogPicker::kDialogName), expected);
        EXPECT_TRUE(waitForTask(std::move(files)).isEmpty());
        auto folder = folderPicker.pickFolder(QStringLiteral("Data folder"));
        EXPECT_EQ(openedIn(FileDialogFolderPicker::kDialogName), expected);
        EXPECT_EQ(waitForTask(std::move(folder)), std::nullopt);
    }
}

} // namespace
} // namespace sonorell::tests
