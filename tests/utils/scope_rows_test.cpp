/*
 * Checks that lazily provided objects are made at their first lookup, at most once, and can use
 * only what was provided before them. The fixture puts three rows below an outer scope; a factory
 * receives the scope above its own row and looks up its needs there, so the order in which rows
 * are added decides what it can find. Run counters and the list of creation names show which
 * factories ran and what they finished.
 */
#include "common/exception_handling/base_exception.h"
#include "support/raised.h"
#include "utils/instance_cache/scope_rows.h"

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

struct Outer {
    static constexpr const char* kTypeName = "Outer";
};
struct Early {
    static constexpr const char* kTypeName = "Early";
    std::shared_ptr<Outer> outer;
};
struct Later {
    static constexpr const char* kTypeName = "Later";
};
struct IShape {
    static constexpr const char* kTypeName = "IShape";
    virtual ~IShape() = default;
};
struct Square final : IShape {
    static constexpr const char* kTypeName = "Square";
};

// Three rows below a scope that offers Outer: Early (which takes Outer), a row that looks up
// what the test names, and Later.
class ScopeRowsTest : public ::testing::Test {
protected:
    ScopeRowsTest()
    {
        outer->provide(std::make_shared<Outer>());
        // Set on the outer scope, yet it also hears of objects made in the rows below it.
        outer->setCreationListener([this](const char* name) { made << QString::fromLatin1(name); });
        rows.lazy<Early>([this](const AppScope& above) {
            ++earlyRuns;
            return std::make_shared<Early>(Early { above.get<Outer>() });
        });
        // One row offered under two types: looking up Square or IShape must give the same object.
        rows.lazy<Square, IShape>([this](const AppScope& above) {
            ++squareRuns;
            // Thrown before Early is looked up, so a failed run leaves Early unmade as well.
            if (failSquare) {
                throw SRException(QStringLiteral("square failed"));
            }
            if (squareLooksUpLater) {
                above.get<Later>();
            }
            above.get<Early>();
            return std::make_shared<Square>();
        });
        rows.lazy<Later>([](const AppScope&) { return std::make_shared<Later>(); });
    }

    // Must stay ahead of rows, which is initialised from it.
    std::shared_ptr<AppScope> outer = std::make_shared<AppScope>();
    ScopeRows rows { outer };
    QStringList made;
    int earlyRuns = 0;
    int squareRuns = 0;
    bool failSquare = false;
    bool squareLooksUpLater = false;
};

TEST_F(ScopeRowsTest, LazyRowIsMadeOnceAtItsFirstLookupAndSeesEarlierRows)
{
    const auto& scope = *rows.innermost();
    // Asking whether an object is made must not make it.
    EXPECT_FALSE(scope.isMade<Early>());
    EXPECT_TRUE(made.isEmpty());

    const std::shared_ptr<IShape> shape = scope.get<IShape>();
    const auto child = std::make_shared<AppScope>(rows.innermost());

    // Looked up from a child scope and by the other type, it is still the object made above.
    EXPECT_EQ(child->get<Square>().get(), shape.get());
    EXPECT_EQ(child->get<Early>()->outer, outer->get<Outer>());
    EXPECT_EQ(earlyRuns, 1);
    EXPECT_EQ(squareRuns, 1);
    EXPECT_FALSE(scope.isMade<Later>());
    // Early comes first because the Square factory needs it before it can finish.
    EXPECT_EQ(made, QStringList({ "Early", "Square" }));
}

TEST_F(ScopeRowsTest, FactoryLookingUpALaterRowFailsNamingTheType)
{
    squareLooksUpLater = true;

    const QString raised = tests::raisedText([this] { rows.innermost()->get<Square>(); });

    // Later has a row, but one added after Square's, so the Square factory cannot reach it.
    EXPECT_TRUE(raised.contains(QStringLiteral("No provider of Later"))) << raised.toStdString();
    EXPECT_FALSE(rows.innermost()->isMade<Square>());
    EXPECT_FALSE(rows.innermost()->isMade<Later>());
}

TEST_F(ScopeRowsTest, FailingFactoryRaisesToTheLookupAndStaysLazy)
{
    failSquare = true;
    EXPECT_THROW(rows.innermost()->get<IShape>(), SRException);
    EXPECT_FALSE(rows.innermost()->isMade<Square>());

    failSquare = false;
    EXPECT_NE(rows.innermost()->get<IShape>(), nullptr);
    // The counter rises before the throw, so it counts the failed run and the repeated one, while
    // the list below names Square once.
    EXPECT_EQ(squareRuns, 2);
    EXPECT_EQ(made, QStringList({ "Early", "Square" }));
}

TEST_F(ScopeRowsTest, RowIsNeverReplaced)
{
    const auto row = std::make_shared<AppScope>();
    row->provideLazy<Later>([](const AppScope&) { return std::make_shared<Later>(); });
    EXPECT_THROW(row->provideLazy<Later>([](const AppScope&) { return std::make_shared<Later>(); }),
        AppScopeException);
}

} // namespace
