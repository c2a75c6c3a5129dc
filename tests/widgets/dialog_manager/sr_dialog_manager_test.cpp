/*
 * Checks that the manager shows one dialog at a time: a request made while one is showing waits,
 * and a dismissal opens it over the context given to the dismissal, not the one it was requested
 * with. The fixture's requests open no real dialog; they append text such as "a@first" to a shared
 * list, from which the tests read both the order and the context.
 */
#include "common/widgets/dialog_manager/sr_dialog_manager.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Each request records its name and the context it was opened over.
class DialogManagerTest : public ::testing::Test {
public:
    SRDialogManager::ShowAction dialog(const QString& name)
    {
        return [this, name](QWidget* context) { opened << name + QLatin1Char('@') + context->objectName(); };
    }
    QWidget* screen(const QString& name)
    {
        // Owned by `root`, which deletes it. The object name serves to tell the contexts apart in
        // `opened`.
        auto* made = new QWidget(&root);
        made->setObjectName(name);
        return made;
    }

    QWidget root;
    QStringList opened;
};

TEST_F(DialogManagerTest, TheSecondDialogWaitsForTheDismissalAndOpensOverTheNewContext)
{
    SRDialogManager manager;
    QWidget* first = screen(QStringLiteral("first"));
    QWidget* rebuilt = screen(QStringLiteral("rebuilt"));

    manager.showDialogIfNotShowing(first, dialog(QStringLiteral("a")));
    manager.showDialogIfNotShowing(first, dialog(QStringLiteral("b")));
    EXPECT_EQ(opened, QStringList { "a@first" });
    EXPECT_TRUE(manager.isShowing());
    EXPECT_EQ(manager.queuedCount(), 1);

    manager.dismissDialog(rebuilt);
    EXPECT_EQ(opened, QStringList({ "a@first", "b@rebuilt" }));
    EXPECT_TRUE(manager.isShowing());
    EXPECT_EQ(manager.queuedCount(), 0);
}

TEST_F(DialogManagerTest, ADismissalWithNothingQueuedOnlyClearsTheFlag)
{
    SRDialogManager manager;
    QWidget* context = screen(QStringLiteral("home"));
    manager.showDialogIfNotShowing(context, dialog(QStringLiteral("a")));

    // The flag has to drop here although nothing follows, or the next request would be queued
    // instead of opening at once.
    manager.dismissDialog(context);
    EXPECT_FALSE(manager.isShowing());
    EXPECT_EQ(opened.size(), 1);

    manager.showDialogIfNotShowing(context, dialog(QStringLiteral("b")));
    EXPECT_EQ(opened, QStringList({ "a@home", "b@home" }));
}

} // namespace
} // namespace sonorell::tests
