/*
 * Tests the audit of alias production codes, first as a plain function and then through its
 * screen. The table test builds aliases with row, runs the audit and flattens each finding into
 * short texts that are easy to compare. The screen tests check the summary, the section titles and
 * colours and the lines shown, once for an empty database opened through the app harness and once
 * for a result passed straight to the constructor.
 */
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "features/drawer/utils/alias_production_code_audit.h"
#include "features/drawer/view/dev_menu/alias_production_code_audit_screen.h"
#include "features/drawer/view/dev_menu/dev_list_widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The code can be given twice, as the stored column and as a tag, so a test can make the two
// disagree. An empty tagCode leaves the tag out altogether instead of adding one without a value;
// the universe tag is there in each case.
AliasSchema row(
    const QString& column, const QString& tagCode, const QString& name, const QString& variantCode = {})
{
    QStringList tags { QStringLiteral("universe=Sea") };
    if (!tagCode.isEmpty()) {
        tags << QStringLiteral("aliasProductionCode=") + tagCode;
    }
    return AliasSchema({ .aliasProductionCode = column,
        .name = name,
        .tags = tags,
        .assetVariantProductionCode = variantCode });
}

// Keeps the order of the rows, so the comparisons below also check the order in which the audit
// reports them.
QStringList names(const QList<AliasSchema>& rows)
{
    QStringList result;
    for (const AliasSchema& schema : rows) {
        result << schema.name();
    }
    return result;
}

// Writes each group as its code and the names of its rows, for example LOC-A=a1,a2.
QStringList groups(const QList<std::pair<QString, QList<AliasSchema>>>& found)
{
    QStringList result;
    for (const auto& [code, rows] : found) {
        result << code + QLatin1Char('=') + names(rows).join(QLatin1Char(','));
    }
    return result;
}

} // namespace

TEST(AliasAudit, EdgeCasesTable)
{
    struct Case {
        const char* name;
        std::vector<AliasSchema> rows;
        QStringList missing;
        QStringList duplicates;
        QStringList differing;
        QStringList variantDuplicates;
    };
    // The column decides the group and the tag stands in when the column is empty: two rows with
    // empty columns and the tag LOC-A form the group LOC-A, while a row with column LOC-A and tag
    // LOC-B also falls under LOC-A. A row differs when column and tag are unequal, which includes
    // one of them being empty. A row with neither is missing and does not count as differing.
    const Case cases[] = {
        { "empty database", {}, {}, {}, {}, {} },
        { "same tag code, empty columns: one group, both differing",
            { row({}, "LOC-A", "a1"), row({}, "LOC-A", "a2") }, {}, { "LOC-A=a1,a2" }, { "a1", "a2" }, {} },
        { "same code in column and tags: one group, nothing differing",
            { row("LOC-A", "LOC-A", "a1"), row("LOC-A", "LOC-A", "a2") }, {}, { "LOC-A=a1,a2" }, {}, {} },
        { "column and tags disagree: differing, grouped under the column",
            { row("LOC-A", "LOC-B", "a1"), row("LOC-A", "LOC-A", "a2") }, {}, { "LOC-A=a1,a2" }, { "a1" },
            {} },
        { "code only in the column counts as differing", { row("LOC-A", {}, "a1") }, {}, {}, { "a1" }, {} },
        { "no code at all is missing", { row({}, {}, "a1"), row("LOC-B", "LOC-B", "b") }, { "a1" }, {}, {},
            {} },
        { "empty variant codes never group",
            { row("A", "A", "a", {}), row("B", "B", "b", {}), row("C", "C", "c", "V1"),
                row("D", "D", "d", "V1") },
            {}, {}, {}, { "V1=c,d" } },
    };
    for (const Case& c : cases) {
        const AliasAuditResult result = runAliasAudit(c.rows);
        // The total counts each row, including those that have no code.
        EXPECT_EQ(result.total, static_cast<int>(c.rows.size())) << c.name;
        EXPECT_EQ(names(result.missing), c.missing) << c.name;
        EXPECT_EQ(groups(result.duplicateCodes), c.duplicates) << c.name;
        EXPECT_EQ(names(result.differing), c.differing) << c.name;
        EXPECT_EQ(groups(result.duplicateVariantCodes), c.variantDuplicates) << c.name;
        // The result is clean when all four lists are empty, which holds for the empty database
        // alone among these cases.
        EXPECT_EQ(result.isClean(),
            c.missing.isEmpty() && c.duplicates.isEmpty() && c.differing.isEmpty()
                && c.variantDuplicates.isEmpty())
            << c.name;
    }
}

TEST(AliasAuditScreen, AnEmptyDatabaseGivesTheGreenSummaryAndFourGreenSections)
{
    AppHarness harness;
    harness.start();
    DialogWindow window;
    // The task is started without waiting for its end; draining the events afterwards brings the
    // screen to the top of the window, where the test picks it up.
    startDetached(AliasProductionCodeAuditScreen::open(&window.host, harness.childScope()));
    drainDialogEvents();
    auto* screen = qobject_cast<AliasProductionCodeAuditScreen*>(window.top()->content());
    // The cast gives null if some other content is on top, so the test has to stop here before it
    // uses the pointer.
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->summary()->text(),
        QStringLiteral("All 0 aliases have a unique aliasProductionCode. Ready for production-code keying."));
    EXPECT_TRUE(screen->summary()->styleSheet().contains(DevColors::good.name()));
    QStringList titles;
    for (DevExpandableSection* section : screen->sections()) {
        titles << section->title();
        EXPECT_EQ(section->titleColor(), DevColors::good) << section->title().toStdString();
    }
    EXPECT_EQ(titles,
        QStringList({ "Missing aliasProductionCode (0)", "Duplicate aliasProductionCode (0)",
            "Stored column differs from tag list (0)", "Duplicate assetVariantProductionCode (0)" }));
    // The screen was opened with a scope of the harness, so it is closed and its events are
    // drained before the harness stops.
    window.top()->close();
    drainDialogEvents();
    harness.stop();
}

TEST(AliasAuditScreen, FindingsShowOrangeWithTheirLines)
{
    // Three rows that put a finding into each section. The first has no code and is missing, the
    // second has LOC-A against the tag LOC-B and differs, the second and third share LOC-A, and
    // the first two share the variant code V1. The screen gets the finished result, so no harness
    // or database is needed.
    AliasProductionCodeAuditScreen screen(runAliasAudit({ row({}, {}, "nameless", "V1"),
        row("LOC-A", "LOC-B", "forest", "V1"), row("LOC-A", "LOC-A", "glade") }));
    screen.resize(480, 640);
    screen.show();
    EXPECT_EQ(
        screen.summary()->text(), QStringLiteral("3 aliases checked. Issues found - see sections below."));
    EXPECT_TRUE(screen.summary()->styleSheet().contains(DevColors::warning.name()));
    QStringList texts;
    for (DevExpandableSection* section : screen.sections()) {
        EXPECT_EQ(section->titleColor(), DevColors::warning) << section->title().toStdString();
        // Opened before the labels are collected, and left open so that the saved picture shows
        // the lines as well.
        section->setExpanded(true);
        for (QLabel* label : section->findChildren<QLabel*>()) {
            texts << label->text();
        }
    }
    // Two texts per section, a heading and its details, in the order of the sections. The missing
    // row starts with a colon because the code in front of it is empty; its detail line names its
    // variant code. Both duplicate sections have the shared code as heading and one line per row
    // below it.
    EXPECT_EQ(texts,
        QStringList({ ": nameless", "AVPC: V1", "LOC-A", "LOC-A: forest\nLOC-A: glade", "LOC-A: forest",
            "column: \"LOC-A\", tag: \"LOC-B\"", "V1", ": nameless\nLOC-A: forest" }));
    saveToGallery(
        renderWidget(screen, screen.size(), 1, MainColors::dark), QStringLiteral("alias_audit_findings"));
}
