/*
 * Checks the tutorial viewer from its text up to the whole screen. Two plain tests cover how
 * Markdown is split into pages and how a page is cut into text and image blocks. The others place
 * a viewer in a shown window, let it load while events are drained, then move through the pages by
 * button or drag and read back labels, widgets and page position. Time comes from a virtual clock,
 * so a step has to advance it and drain events before its result is read. Many steps also save a
 * picture to the gallery.
 */
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/tabs/page_view.h"
#include "features/drawer/view/tutorial/markdown_page_v2.h"
#include "features/drawer/view/tutorial/markdown_text_block.h"
#include "features/drawer/view/tutorial/tutorial_screen_v2.h"
#include "features/drawer/view/tutorial/tutorial_widget_v2.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/virtual_animation_clock.h"
#include "utils/responsive/responsive.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace sonorell::tests {
namespace {

using View = TutorialWidgetV2::View;
using Kind = MarkdownPageV2::Block::Kind;

const QString kImage = QStringLiteral("assets/images/ic_launcher.png");
const QString kMissing = QStringLiteral("assets/images/tutorial/none.png");

// The rows fix the splitting rules. A ruler line ends a page, the first ## line is lifted out as
// the title wherever it stands, and the rest stays as the body. For example, "##
// A\none\n---\n\n---\ntwo" gives three pages, the middle one with neither title nor body, so that
// empty pieces are kept.
TEST(MarkdownPageV2, SplitsAtRulersAndTakesTheFirstSecondLevelHeadingAsTitle)
{
    struct Case {
        const char* name;
        QString document;
        QList<MarkdownPageV2> pages;
    };
    const std::vector<Case> cases {
        { "no ruler", QStringLiteral("  Just *text*\n\nand more  "),
            { { QString(), QStringLiteral("Just *text*\n\nand more") } } },
        { "only the first heading is the title", QStringLiteral("## First\nIntro\n## Second\nMore"),
            { { QStringLiteral("First"), QStringLiteral("Intro\n## Second\nMore") } } },
        { "a first-level heading is no title", QStringLiteral("# Big\ntext"),
            { { QString(), QStringLiteral("# Big\ntext") } } },
        { "empty pieces are pages", QStringLiteral("## A\none\n---\n\n---\ntwo"),
            { { QStringLiteral("A"), QStringLiteral("one") }, { QString(), QString() },
                { QString(), QStringLiteral("two") } } },
        { "a heading as the last line", QStringLiteral("text\n##   Closing"),
            { { QStringLiteral("Closing"), QStringLiteral("text\n") } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkdownPageV2::split(c.document), c.pages);
    }
}

TEST(MarkdownPageV2, CutsTheBodyAroundItsImages)
{
    using Block = MarkdownPageV2::Block;
    // The first two images touch, and no empty text block may appear between them. The spaces
    // around "between" are kept, and an image without alternative text still counts.
    const MarkdownPageV2 page { QString(),
        QStringLiteral("Intro ![a](one.png)![b](two.png) between ![](three.png)") };
    EXPECT_EQ(page.blocks(),
        (QList<Block> { { Kind::text, QStringLiteral("Intro ") }, { Kind::image, QStringLiteral("one.png") },
            { Kind::image, QStringLiteral("two.png") }, { Kind::text, QStringLiteral(" between ") },
            { Kind::image, QStringLiteral("three.png") } }));
    EXPECT_TRUE(page.hasImages());
    // Without the leading exclamation mark it is a link, which must not make the page count as one
    // with images.
    EXPECT_FALSE((MarkdownPageV2 { QString(), QStringLiteral("[a link](x.md)") }.hasImages()));
}

// A viewer of a document of the test's own in a shown window, on virtual frame time.
class TutorialTest : public ::testing::Test {
public:
    static constexpr QSize kWindow { 700, 900 };
    // The viewer is told this height instead of taking the window's 900, so the expected image
    // height can be worked out from it.
    static constexpr double kViewerHeight = 630;

    TutorialTest()
    {
        window.resize(kWindow);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    // One test switches to the legacy palette, which is shared by the whole process. Without the
    // reset, later tests would draw in those colours.
    ~TutorialTest() override { resetPalettes(); }

    // Writes the text to a new file and opens a viewer on it. The counter gives doc1.md, doc2.md
    // and so on, so no document overwrites an earlier one. The file is closed first, so that its
    // buffered text is on disk before the viewer loads it.
    TutorialWidgetV2& open(
        const QString& document, std::function<void()> onFinished = {}, bool completionMessage = false)
    {
        const QString path = folder.filePath(QStringLiteral("doc%1.md").arg(++documents));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.toUtf8());
        file.close();
        return show(new TutorialWidgetV2(path, std::move(onFinished), kViewerHeight, completionMessage));
    }
    // Takes over the given viewer and deletes the one before it, so that the window holds one at a
    // time. The layout makes the window its parent. Right after being added the viewer must still
    // be loading; draining the events lets it reach its pages or its error, so callers can check
    // the result at once.
    TutorialWidgetV2& show(TutorialWidgetV2* next)
    {
        delete viewer;
        viewer = next;
        window.layout()->addWidget(next);
        EXPECT_EQ(viewer->view(), View::loading);
        drainDialogEvents();
        return *viewer;
    }
    // The click starts a page change that runs on the virtual clock. Moving the clock by 400 ms
    // and then draining events lets it settle before the caller reads the state.
    void press(MyIconButton* button)
    {
        tap(button);
        clock.advance(400ms);
        drainDialogEvents();
    }
    // A mouse drag across most of the page view, to the left (forward) or right.
    void swipe(bool forward)
    {
        PageView* pages = viewer->pageView();
        const int y = pages->height() / 2;
        // Starts and ends 40 pixels inside the edges. In a view 700 wide, a forward drag runs from
        // x = 660 to x = 40.
        const int from = forward ? pages->width() - 40 : 40;
        const int to = forward ? 40 : pages->width() - 40;
        QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(from, y));
        // Ten even moves make it a drag rather than a jump. From 660 to 40 each step is 62 pixels,
        // so the first lands on 598 and the tenth exactly on 40, where the button is released.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(pages, QPoint(from + (to - from) * step / 10, y));
        }
        QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(to, y));
        clock.advance(400ms);
        drainDialogEvents();
    }
    // What the position, the title and the two buttons show.
    QString state() const
    {
        // Joins everything a reader sees into one string, such as "2/3 | Two | back on | arrow",
        // so that one comparison covers it all. The last part comes from isLastPage(), not from
        // the icon drawn. It needs the page view: once the completion message shows, the position
        // label is null.
        return viewer->positionLabel()->text() + QStringLiteral(" | ") + viewer->titleLabel()->text()
            + QStringLiteral(" | back ") + (viewer->backButton()->isEnabled() ? "on" : "off")
            + QStringLiteral(" | ") + (viewer->isLastPage() ? "check" : "arrow");
    }
    // Searches the current page alone, so widgets on neighbouring pages do not add to the counts.
    template <typename T> QList<T*> onPage(const QString& name = QString()) const
    {
        return viewer->pageView()->pages().at(viewer->currentPage())->findChildren<T*>(name);
    }
    // Settles running animations first, so that the saved picture does not show a half-finished
    // state.
    void gallery(const QString& name)
    {
        clock.advance(400ms);
        drainDialogEvents();
        saveToGallery(
            renderWidget(window, window.size(), 1, MainColors::dark), QStringLiteral("tutorial_") + name);
    }
    // Worked out from the fixture's starting size, so it holds as long as the window has not been
    // resized.
    double baseFont() const { return Responsive::calculateFontSize(kWindow); }

    // Declared first, so it exists before the window and any viewer and is destroyed after them.
    VirtualAnimationClock clock;
    QTemporaryDir folder;
    int documents = 0;
    QWidget window;
    // Becomes null by itself when the viewer is destroyed, for instance along with a parent, so
    // the delete in show() cannot hit a dead object.
    QPointer<TutorialWidgetV2> viewer;
};

TEST_F(TutorialTest, ShowsEachPageOfTheDocument)
{
    // The counts are for the first page alone. textScale multiplies the base font size; it is 0 in
    // the image-only row, where there is no text block to measure.
    struct Case {
        const char* name;
        QString document;
        QString state;
        int texts;
        double textScale;
        int images;
        QStringList missing;
    };
    const std::vector<Case> cases {
        { "a single page", QStringLiteral("## Welcome\nThe **board** waits.\n\n- one\n- two"),
            "1/1 | Welcome | back off | check", 1, 1, 0, {} },
        { "no title", QStringLiteral("Plain *text* only."), "1/1 |  | back off | check", 1, 1, 0, {} },
        { "only an image", QStringLiteral("## Logo\n![logo](") + kImage + QStringLiteral(")\n---\nnext"),
            "1/2 | Logo | back off | arrow", 0, 0, 1, {} },
        { "text around a missing image",
            QStringLiteral("Before\n![gone](") + kMissing + QStringLiteral(")\nAfter"),
            "1/1 |  | back off | check", 2, TutorialWidgetV2::kTextWithImagesScale, 0,
            { QStringLiteral("Image not found: ") + kMissing } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.document);
        ASSERT_EQ(viewer->view(), View::pages);
        EXPECT_EQ(state(), c.state);
        const QList<MarkdownTextBlock*> texts = onPage<MarkdownTextBlock>();
        EXPECT_EQ(texts.size(), c.texts);
        for (const MarkdownTextBlock* text : texts) {
            // Font sizes are whole pixels, so the expected value is rounded in the same way before
            // comparing.
            EXPECT_EQ(text->documentFont().pixelSize(), std::lround(baseFont() * c.textScale));
        }
        EXPECT_EQ(onPage<QWidget>(QStringLiteral("tutorial_image")).size(), c.images);
        QStringList missing;
        for (const QLabel* label : onPage<QLabel>(QStringLiteral("tutorial_image_missing"))) {
            missing << label->text();
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
        // Comparing the whole list checks the number, order and wording of the messages together;
        // rows without a missing image expect an empty list.
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(viewer->titleLabel()->font().pixelSize(),
            std::lround(baseFont() * TutorialWidgetV2::kTitleScale));
        EXPECT_TRUE(viewer->titleLabel()->font().bold());
        gallery(QString::fromLatin1(c.name).replace(' ', '_'));
    }
}

TEST_F(TutorialTest, ImagesFitInTheirShareOfTheViewersHeight)
{
    open(QStringLiteral("![logo](") + kImage + QStringLiteral(")"));
    const QList<QWidget*> images = onPage<QWidget>(QStringLiteral("tutorial_image"));
    ASSERT_EQ(images.size(), 1);
    // The share of 630 is cut down to whole pixels before the fixed 16 are added, so rounding it
    // instead could be off by one.
    EXPECT_EQ(
        images.first()->height(), static_cast<int>(kViewerHeight * TutorialWidgetV2::kImageHeightShare) + 16);
    // The square logo stands centred: the image's middle is drawn, the corners beside it are not.
    const QImage shot = renderWidget(*images.first(), images.first()->size());
    const QPoint middle = images.first()->rect().center();
    EXPECT_GT(pixelAt(shot, middle).alpha(), 0);
    EXPECT_EQ(pixelAt(shot, QPointF(4, 4)).alpha(), 0);
}

TEST_F(TutorialTest, SwipingMovesLikeTheButtons)
{
    // The third page has no heading, which is why its expected state has an empty title.
    open(QStringLiteral("## One\nfirst\n---\n## Two\nsecond\n---\nthird"));
    const QString first = QStringLiteral("1/3 | One | back off | arrow");
    const QString second = QStringLiteral("2/3 | Two | back on | arrow");
    const QString third = QStringLiteral("3/3 |  | back on | check");
    EXPECT_EQ(state(), first);

    press(viewer->forwardButton());
    EXPECT_EQ(state(), second);
    gallery(QStringLiteral("second_page"));
    press(viewer->backButton());
    EXPECT_EQ(state(), first);
    press(viewer->backButton());
    EXPECT_EQ(state(), first) << "the first page has no page before it";

    swipe(true);
    EXPECT_EQ(state(), second);
    // The controller counts pages from zero while the label counts from one, so 1 here is the page
    // shown as 2/3.
    EXPECT_DOUBLE_EQ(viewer->pageView()->controller()->page(), 1);
    swipe(true);
    EXPECT_EQ(state(), third);
    swipe(false);
    EXPECT_EQ(state(), second);
    // Mixes a button press in after the drags, to show that both ways of moving share one
    // position.
    press(viewer->forwardButton());
    EXPECT_EQ(state(), third);
    EXPECT_DOUBLE_EQ(viewer->pageView()->controller()->page(), 2) << "the view followed the button";
}

TEST_F(TutorialTest, TheLastPageFinishesWithTheMessageOrTheAction)
{
    int finished = 0;
    struct Case {
        const char* name;
        bool message;
        bool action;
        View view;
        int finished;
    };
    // The message wins over the action: with both given, the view becomes completed and the action
    // is not called. With the action alone it runs once and the pages stay. With neither, pressing
    // the button on the last page changes nothing.
    const std::vector<Case> cases {
        { "completion message", true, true, View::completed, 0 },
        { "action", false, true, View::pages, 1 },
        { "neither", false, false, View::pages, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The action counts into this one variable, so it is set back for each row.
        finished = 0;
        open(QStringLiteral("## Only\npage"),
            c.action ? std::function<void()>([&finished] { ++finished; }) : nullptr, c.message);
        press(viewer->forwardButton());
        EXPECT_EQ(viewer->view(), c.view);
        EXPECT_EQ(finished, c.finished);
    }

    // A fresh viewer is needed, as the last row left one that shows its pages and has no message.
    open(QStringLiteral("## Only\npage"), {}, true);
    press(viewer->forwardButton());
    const QList<QLabel*> texts = viewer->findChildren<QLabel*>(QStringLiteral("tutorial_completion_text"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first()->text(), QString::fromLatin1(TutorialWidgetV2::kCompletionMessage));
    EXPECT_NE(viewer->findChild<QWidget*>(QStringLiteral("tutorial_completion_logo")), nullptr);
    EXPECT_EQ(viewer->positionLabel(), nullptr);
    gallery(QStringLiteral("completion_message"));
}

TEST_F(TutorialTest, AMissingDocumentSaysItCouldNotBeLoaded)
{
    // Goes through show() directly, because open() would create the file.
    show(new TutorialWidgetV2(folder.filePath(QStringLiteral("absent.md")), {}, kViewerHeight));
    EXPECT_EQ(viewer->view(), View::error);
    const auto* error = viewer->findChild<QLabel*>(QStringLiteral("tutorial_error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("Error loading tutorial"));
    gallery(QStringLiteral("error"));
}

TEST_F(TutorialTest, TheShippedTutorialsLoadWithAllTheirImages)
{
    for (const bool legacy : { false, true }) {
        // Set before the viewer is built, so that the viewer is made under the palette being
        // tested.
        MainColors::applyPalette(legacy);
        for (const TutorialType type : { TutorialType::manual, TutorialType::demo }) {
            const QString name
                = type == TutorialType::manual ? QStringLiteral("manual") : QStringLiteral("demo");
            SCOPED_TRACE(name.toStdString());
            show(new TutorialWidgetV2(type, {}, kViewerHeight, true));
            ASSERT_EQ(viewer->view(), View::pages);
            // Just a lower bound, so pages can be added to the shipped tutorials without changing
            // this test.
            EXPECT_GE(viewer->pages().size(), 3);
            for (int page = 0; page < viewer->pages().size(); ++page) {
                EXPECT_FALSE(viewer->pages().at(page).title.isEmpty()) << page;
                EXPECT_TRUE(onPage<QLabel>(QStringLiteral("tutorial_image_missing")).isEmpty()) << page;
                // Saves each page under one palette alone: the first, third and so on in the
                // normal one, the second, fourth and so on in the legacy one. Page index 1 of the
                // manual is saved as manual_page_2_legacy.
                if (legacy == (page % 2 == 1)) {
                    gallery(name + QStringLiteral("_page_%1%2").arg(page + 1).arg(legacy ? "_legacy" : ""));
                }
                // Stops on the last page, because one more press there finishes the tutorial. That
                // press comes after the loop, when there are no more pages to check.
                if (!viewer->isLastPage()) {
                    press(viewer->forwardButton());
                }
            }
            press(viewer->forwardButton());
            EXPECT_EQ(viewer->view(), View::completed);
            gallery(name + QStringLiteral("_completed%1").arg(legacy ? "_legacy" : ""));
        }
    }
}

// The tutorial screen at the sizes the program opens in (1000 wide, as high as the screen leaves):
// a page with a picture shows all of its text without scrolling, the picture giving up height, so
// that no last line is cut by the page's edge.
TEST_F(TutorialTest, PagesWithPicturesShowTheirWholeTextAtTheOpeningSizes)
{
    for (const int height : { 700, 760, 860, 1000 }) {
        SCOPED_TRACE(height);
        const QSize opening(1000, height);
        // The window must have the opening size before the screen is laid out, as the widths
        // decide where the text wraps and so how high it gets.
        window.resize(opening);
        auto* screen = new TutorialScreenV2({}, opening.height());
        window.layout()->addWidget(screen);
        drainDialogEvents();
        // The screen builds its own viewer, so show() is not used. Pointing the fixture's viewer
        // at it lets press() and gallery() work as in the other tests.
        viewer = screen->findChild<TutorialWidgetV2*>();
        ASSERT_NE(viewer, nullptr);
        ASSERT_EQ(viewer->view(), View::pages);
        for (int page = 0; page < viewer->pages().size(); ++page) {
            if (viewer->pages().at(page).hasImages()) {
                SCOPED_TRACE(page + 1);
                auto* scroll = qobject_cast<QScrollArea*>(viewer->pageView()->pages().at(page));
                ASSERT_NE(scroll, nullptr);
                // A maximum of 0 means there is nothing to scroll to: the whole content fits in
                // the visible area.
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
                for (const MarkdownTextBlock* block : scroll->widget()->findChildren<MarkdownTextBlock*>()) {
                    // Checks each text block as well, so that a failure prints the text that was
                    // cut off.
                    EXPECT_LE(block->geometry().bottom(), scroll->viewport()->height())
                        << block->plainText().toStdString();
                }
                // The index starts at zero, so these are the third and fifth pages, and the
                // picture names carry 3 and 5.
                if (page == 2 || page == 4) {
                    gallery(QStringLiteral("opening_%1_page_%2").arg(height).arg(page + 1));
                }
            }
            if (!viewer->isLastPage()) {
                press(viewer->forwardButton());
            }
        }
        // The viewer is a child of the screen and goes with it, so it must not be deleted
        // separately. Removing the screen also empties the layout before the next height adds a
        // new one.
        delete screen;
        viewer = nullptr;
    }
}

} // namespace
} // namespace sonorell::tests
