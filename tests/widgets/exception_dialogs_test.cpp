/*
 * Builds the severe, database and developer error dialogs from a made-up exception record and
 * compares their titles, texts and buttons word for word. Developer mode is set by a scoped object
 * before a dialog is built. The dialogs are never shown and get no parent, so the tests own them.
 */
#include "common/exception_handling/exception_data.h"
#include "common/utils/util.h"
#include "common/widgets/exception_dialogs/exception_handler_dialog.h"
#include "support/developer_mode.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace sonorell;

namespace {

// The text passed in becomes the exception's message, while the id and the stack stay fixed. The 7
// turns up again in the developer details as "id=7".
SRExceptionData record(const QString& text)
{
    SRExceptionData data;
    data.id = 7;
    data.error = std::make_exception_ptr(SRException(text));
    data.stack = QStringLiteral("#0 f (f.cpp:1)");
    return data;
}

QString labelText(QDialog* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// The texts come in the order of the dialog's child objects, so the comparisons with a list also
// fix the sequence of the buttons.
QStringList buttonTexts(QDialog* dialog)
{
    QStringList texts;
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        texts << button->text();
    }
    return texts;
}

} // namespace

TEST(ExceptionDialogs, SevereDialogsWordForWord)
{
    // Declared first, so that the mode is already off when the dialogs are built and their details
    // have to stay empty.
    tests::DeveloperMode mode(false);
    std::unique_ptr<QDialog> severe(ExceptionHandlerDialog::buildSevereErrorDialog(record(QStringLiteral("x")), nullptr));
    EXPECT_EQ(labelText(severe.get(), "title"), QStringLiteral("Severe Error"));
    EXPECT_EQ(labelText(severe.get(), "mainText"),
              QStringLiteral("A serious internal error has occurred.\n\nPlease quit and restart Sonorell since proper app "
                             "operation cannot be guaranteed if you continue.\nNevertheless, you may try to continue.\n"));
    EXPECT_TRUE(labelText(severe.get(), "details").isEmpty()) << "no details outside developer mode";
    EXPECT_EQ(buttonTexts(severe.get()), (QStringList{QStringLiteral("Quit"), QStringLiteral("Continue")}));
    EXPECT_TRUE(severe->isModal());

    std::unique_ptr<QDialog> database(
        ExceptionHandlerDialog::buildSevereDatabaseErrorDialog(record(QStringLiteral("x")), nullptr));
    EXPECT_EQ(labelText(database.get(), "mainText"),
              QStringLiteral("A serious database error has occurred.\n\nSonorell must be closed due to a severe database "
                             "error. At the next start of Sonorell, the database will be fixed.\n"));
    EXPECT_TRUE(labelText(database.get(), "details").isEmpty());
    // Continuing is not offered after a database error: "Quit" is the only button, in contrast to
    // the severe dialog above.
    EXPECT_EQ(buttonTexts(database.get()), QStringList{QStringLiteral("Quit")});
}

TEST(ExceptionDialogs, DeveloperDialogAndItsHealthCheckVariant)
{
    tests::DeveloperMode mode(true);
    std::unique_ptr<QDialog> dev(ExceptionHandlerDialog::buildDevErrorDialog(record(QStringLiteral("boom")), nullptr));
    EXPECT_EQ(labelText(dev.get(), "title"), QStringLiteral("Error (Dev)"));
    EXPECT_EQ(labelText(dev.get(), "mainText"), QStringLiteral("An error has occurred. \n"));
    EXPECT_TRUE(labelText(dev.get(), "details").startsWith(QStringLiteral("Error/Exception (id=7):")));
    EXPECT_EQ(buttonTexts(dev.get()),
              (QStringList{QStringLiteral("Ignore this type"), QStringLiteral("Ignore all"), QStringLiteral("OK")}));
    // The buttons carry their text as object name too, which is how they are found here.
    auto* ok = dev->findChild<QPushButton*>(QStringLiteral("OK"));
    auto* ignore = dev->findChild<QPushButton*>(QStringLiteral("Ignore all"));
    // OK must stand out by its larger font. This compares sizes in points: for a font set in
    // pixels, pointSize() would be -1.
    EXPECT_GT(ok->font().pointSize(), ignore->font().pointSize());

    // The same builder is used, and only the message differs: one that starts with "Health check
    // failed" changes the title and itself takes the place of the general main text.
    std::unique_ptr<QDialog> health(
        ExceptionHandlerDialog::buildDevErrorDialog(record(QStringLiteral("Health check failed: aliases")), nullptr));
    EXPECT_EQ(labelText(health.get(), "title"), QStringLiteral("Health Check Failed"));
    EXPECT_EQ(labelText(health.get(), "mainText"), QStringLiteral("Health check failed: aliases"));
}
