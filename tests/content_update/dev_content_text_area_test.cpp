/*
 * Checks the developers' log view for content updates. The view and the test share one info
 * object: text added there must show up in the field with the cursor at its end, and the clear
 * button must empty both. Outside developer mode the view stays hidden and creates no text field.
 */
#include "common/services/download/dev_content_update_info.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/text_button_base.h"
#include "common/widgets/dev_content_text_area.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

TEST(DevContentTextAreaTest, DevelopersFollowTheUpdateLogAndClearIt)
{
    auto info = std::make_shared<DevContentUpdateInfo>();
    info->start();
    info->updateSync(QStringLiteral("Checking plan ..."));
    DeveloperMode developer(false);
    {
        DevContentTextArea hidden(info);
        EXPECT_TRUE(hidden.isHidden());
        EXPECT_EQ(hidden.textField(), nullptr);
    }
    // Switched before the second view is built, since the first one, built with the mode off, has
    // no field.
    developer = true;
    DevContentTextArea area(info);
    area.resize(420, 400);
    area.show();
    ASSERT_NE(area.textField(), nullptr);
    EXPECT_GE(area.textField()->minimumHeight(), DevContentTextArea::kMinHeight);
    EXPECT_TRUE(area.textField()->isReadOnly());
    for (int i = 0; i < 40; ++i) {
        info->updateSync(QStringLiteral("   - step %1").arg(i));
    }
    // The field must hold the whole log, including the line written before the view existed.
    EXPECT_EQ(area.textField()->toPlainText(), info->text());
    EXPECT_TRUE(area.textField()->textCursor().atEnd());
    saveToGallery(renderWidget(area, area.size(), 1, Qt::black), QStringLiteral("dev_content_text_area"));

    tap(area.clearButton());
    EXPECT_EQ(info->text(), QString());
    EXPECT_EQ(area.textField()->toPlainText(), QString());
}
