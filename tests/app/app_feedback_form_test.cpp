// The feedback form and the overlay that shows it around the application.
#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "features/drawer/view/feedback/custom_feedback_form.h"
#include "features/drawer/view/feedback/feedback_overlay.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace sonorell::tests {
namespace {

// The top of a child of the form's list, in the form's coordinates.
int topInForm(const CustomFeedbackForm& form, const QWidget& child)
{
    return child.mapTo(&form, QPoint(0, 0)).y();
}

TEST(CustomFeedbackForm, SubmitHandsOverTheFieldsTextUnchanged)
{
    // Typed line by line; Return starts the next line.
    for (const QStringList& lines :
        { QStringList { QStringLiteral("  The music stops"), QStringLiteral("after a scene change  ") },
            QStringList {} }) {
        const QString typed = lines.join(QLatin1Char('\n'));
        SCOPED_TRACE(typed.toStdString());
        std::optional<QString> submitted;
        CustomFeedbackForm form(QStringLiteral("Tell us"), QStringLiteral("Send"),
            [&submitted](const QString& text) { submitted = text; });
        form.resize(400, 240);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.field()->editor()->setFocus();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(form.field()->editor(), Qt::Key_Return);
            }
            QTest::keyClicks(form.field()->editor(), lines.at(i));
        }
        QTest::mouseClick(form.submitButton(), Qt::LeftButton);
        ASSERT_TRUE(submitted.has_value());
        EXPECT_EQ(*submitted, typed);
    }
}

// The list's insets and the drag handle follow whether the sheet can be dragged; the field stays
// two lines high and its underline takes the accent while focused.
TEST(CustomFeedbackForm, LayoutWithAndWithoutAScrollController)
{
    struct Case {
        const char* name;
        bool draggable;
        int top;
    };
    for (const Case& c : { Case { "fixed sheet", false, 16 }, Case { "draggable sheet", true, 20 } }) {
        SCOPED_TRACE(c.name);
        QScrollBar* controller = c.draggable ? new QScrollBar(Qt::Vertical) : nullptr;
        CustomFeedbackForm form(QStringLiteral("Tell us"), QStringLiteral("Send"), {}, controller);
        form.resize(400, 240);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        const auto* description
            = form.findChild<QLabel*>(QString::fromLatin1(CustomFeedbackForm::kDescriptionKey));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(topInForm(form, *description), c.top);
        EXPECT_EQ(description->mapTo(&form, QPoint(0, 0)).x(), 16);
        EXPECT_EQ(form.field()->mapTo(&form, QPoint(0, 0)).x(), 16);
        EXPECT_EQ(form.field()->width(), form.width() - 32);
        EXPECT_EQ(form.dragHandle() != nullptr, c.draggable);
        EXPECT_EQ(
            form.findChild<QWidget*>(QString::fromLatin1(CustomFeedbackForm::kDragHandleKey)) != nullptr,
            c.draggable);
        if (c.draggable) {
            EXPECT_EQ(form.list()->verticalScrollBar(), controller) << "the list scrolls with the controller";
            EXPECT_TRUE(form.dragHandle()->isVisible());
        }

        // Submit below the list, then 8 px to the bottom.
        EXPECT_EQ(
            form.submitButton()->geometry().bottom() + 1 + CustomFeedbackForm::kBottomSpace, form.height());
        EXPECT_GE(form.submitButton()->y(), form.list()->geometry().bottom());

        // Two lines high however much is typed.
        QPlainTextEdit* editor = form.field()->editor();
        const int height = editor->height();
        EXPECT_GE(height, editor->fontMetrics().lineSpacing() * 2);
        EXPECT_LT(height, editor->fontMetrics().lineSpacing() * 3);
        editor->setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
        EXPECT_EQ(editor->height(), height);

        form.submitButton()->setFocus();
        EXPECT_EQ(form.field()->underlineColor(), MainColors::light2);
        const QImage unfocused = form.field()->grab().toImage();
        EXPECT_TRUE(colorNear(unfocused.pixelColor(10, unfocused.height() - 1), MainColors::light2));
        editor->setFocus();
        EXPECT_EQ(form.field()->underlineColor(), AccentColors::color1);
        const QImage focused = form.field()->grab().toImage();
        EXPECT_TRUE(colorNear(focused.pixelColor(10, focused.height() - 1), AccentColors::color1));
        saveToGallery(form.grab().toImage(),
            c.draggable ? QStringLiteral("feedback_form_draggable") : QStringLiteral("feedback_form"));
    }
}

// Opening grabs the window; the form shows in a sheet at the bottom while the application stays
// above it; submitting closes the sheet and hands back the text and the picture.
TEST(FeedbackOverlay, OpensTheFormOverTheApplicationAndReturnsTextAndScreenshot)
{
    FeedbackOverlay overlay;
    auto* application = new QLabel(QStringLiteral("the board"));
    application->setStyleSheet(QStringLiteral("background: #203040; color: white;"));
    overlay.setChild(application);
    overlay.resize(600, 500);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_EQ(application->geometry(), overlay.rect()) << "the application fills the overlay";

    std::optional<UserFeedback> received;
    overlay.open([&received](const UserFeedback& feedback) { received = feedback; });
    ASSERT_TRUE(overlay.isOpen());
    ASSERT_NE(overlay.form(), nullptr);
    const QWidget* sheet = overlay.findChild<QWidget*>(QString::fromLatin1(FeedbackOverlay::kSheetKey));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->geometry().bottom(), overlay.rect().bottom());
    EXPECT_LT(sheet->height(), overlay.height()) << "the application shows above the sheet";
    EXPECT_EQ(overlay.form()->dragHandle(), nullptr);
    EXPECT_TRUE(overlay.form()->field()->editor()->hasFocus());
    saveToGallery(overlay.grab().toImage(), QStringLiteral("feedback_overlay"));

    QTest::keyClicks(overlay.form()->field()->editor(), QStringLiteral("Slider jumps"));
    QTest::mouseClick(overlay.form()->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->text, QStringLiteral("Slider jumps"));
    ASSERT_FALSE(received->screenshot.isNull());
    EXPECT_EQ(received->screenshot.size(), overlay.size() * overlay.devicePixelRatio());
    // The picture is of the application alone: no white sheet at the bottom.
    EXPECT_TRUE(
        colorNear(received->screenshot.pixelColor(5, received->screenshot.height() - 5), QColor(0x203040)));
    EXPECT_FALSE(overlay.isOpen());
}

} // namespace
} // namespace sonorell::tests
