/*
 * Feeds hand-built srasset JSON to a meta asset handler and checks which install workers it
 * reaches, in what order, and whose result comes back. The fixture registers one application per
 * meta type, each wrapping a worker that only writes a line into a list shared with the test. A
 * test sends a document through process(), then compares the returned result, the recorded calls
 * and the captured log messages. Nothing is unpacked or stored, so the package paths are plain
 * text.
 */
#include "common/services/content_install_service/meta_asset_handler.h"
#include "common/services/content_install_service/meta_asset_sr_config_handler.h"
#include "common/services/content_install_service/meta_asset_sr_map_handler.h"
#include "common/services/content_install_service/meta_asset_sr_universe_handler.h"
#include "common/utils/task_utils.h"
#include "support/raised.h"
#include "support/reported_errors.h"

#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A worker that records, in one list shared by all, that it was asked, and answers its result.
class RecordingWorker : public IInstallWorker {
public:
    RecordingWorker(QString name, InstallResult result, std::shared_ptr<QStringList> calls)
        : m_name(std::move(name))
        , m_result(result)
        , m_calls(std::move(calls))
    {
    }

    // Writes one line per call as "name:package:srasset:file|file". workersCalled() cuts at the
    // first colon, so a worker's name must not contain one.
    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> /*candidate*/,
        QString packageName, QString srassetFile, QStringList subFiles) override
    {
        *m_calls << m_name + QLatin1Char(':') + packageName + QLatin1Char(':') + srassetFile
                + QLatin1Char(':') + subFiles.join(QLatin1Char('|'));
        co_return m_result;
    }

private:
    QString m_name;
    InstallResult m_result;
    // The same list the fixture holds. It has to be emptied in place between cases, because a new
    // list would leave existing workers writing to the old one.
    std::shared_ptr<QStringList> m_calls;
};

// Without a version the key is left out altogether, which the handler reports as version "null".
Json metaBlock(std::optional<int> version)
{
    Json block = { { "documentType", "asset" }, { "assetType", "meta" } };
    if (version) {
        block["documentFormatVersion"] = *version;
    }
    return block;
}

// A meta document; metaType null leaves the "metaType" block out.
Json document(std::optional<int> version, const char* metaType)
{
    Json document = { { "meta", metaBlock(version) } };
    if (metaType) {
        document["metaType"] = { { "type", metaType }, { "version", 1 } };
    }
    return document;
}

class MetaAssetHandlerTest : public ::testing::Test {
protected:
    // The three applications as the content install service registers them; the workers answer
    // different results, so that the result shows whose it is.
    void registerAll(bool withConfig = true)
    {
        handler.registerApplication(MetaAssetType::srmap,
            std::make_shared<MetaAssetSRMapHandler>(worker("map", InstallResult::failed), always));
        // Leaving the configuration out gives a meta type that is known but has no application.
        if (withConfig) {
            handler.registerApplication(MetaAssetType::srconfig,
                std::make_shared<MetaAssetSRConfigHandler>(worker("config", InstallResult::repaired)));
        }
        // This worker answers installed and the second one failed, so an installed result shows
        // that the second worker's failure does not replace the first one's answer.
        handler.registerApplication(MetaAssetType::universe,
            std::make_shared<MetaAssetSRUniverseHandler>(
                worker("universe", InstallResult::installed), always));
    }

    std::shared_ptr<IInstallWorker> worker(const char* name, InstallResult result)
    {
        return std::make_shared<RecordingWorker>(QString::fromLatin1(name), result, calls);
    }

    InstallResult process(const Json& srasset)
    {
        return waitForTask(handler.process(
            std::make_shared<DownloadedInstallCandidate>(std::nullopt, std::nullopt, QStringLiteral("p.zip")),
            QStringLiteral("pkg"), QStringLiteral("/x/a.srasset"),
            { QStringLiteral("/x/a.srasset"), QStringLiteral("/x/m.csv") }, srasset));
    }

    // The first field of each recorded call: which workers ran, in order.
    QStringList workersCalled() const
    {
        QStringList names;
        for (const QString& call : *calls) {
            names << call.section(QLatin1Char(':'), 0, 0);
        }
        return names;
    }

    ReportedErrors reported;
    // Declared before the worker below, whose initializer already passes this pointer on; members
    // are initialized in order of declaration.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    std::shared_ptr<IInstallWorker> always = worker("always", InstallResult::failed);
    MetaAssetHandler handler;
};

TEST_F(MetaAssetHandlerTest, DispatchesByVersionAndMetaType)
{
    struct Case {
        std::optional<int> version;
        const char* metaType;
        bool configRegistered;
        InstallResult result;
        QStringList workers;
        // The unsupported type's text in the warning; empty when no warning is expected.
        QString warnedType;
    };
    const QStringList mapRun { "map", "always" };
    const QStringList universeRun { "universe", "always" };
    // Version 1 runs the map application whatever the metaType says, even when there is none.
    // Version 2 chooses by metaType; a name it does not know and a missing block both end as
    // "null" in the warning, while a known type without application is warned of by its own name.
    const std::vector<Case> cases {
        { 1, "universe", true, InstallResult::failed, mapRun, {} },
        { 1, "srconfig", true, InstallResult::failed, mapRun, {} },
        { 1, nullptr, true, InstallResult::failed, mapRun, {} },
        { 2, "srmap", true, InstallResult::failed, mapRun, {} },
        { 2, "srconfig", true, InstallResult::repaired, { "config" }, {} },
        { 2, "universe", true, InstallResult::installed, universeRun, {} },
        { 2, "unknown", true, InstallResult::unknown, {}, QStringLiteral("null") },
        { 2, "srconfig", false, InstallResult::unknown, {}, QStringLiteral("srconfig") },
        { 2, nullptr, true, InstallResult::unknown, {}, QStringLiteral("null") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "version " << c.version.value_or(-1) << ", metaType " << (c.metaType ? c.metaType : "none")
            << ", config " << c.configRegistered);
        // A fresh handler per case, since a configuration application registered by an earlier
        // case would still be there in the case that needs it absent.
        handler = MetaAssetHandler();
        calls->clear();
        registerAll(c.configRegistered);
        // The capture keeps the messages of earlier cases, so each case compares against the
        // counts taken before its own call.
        const qsizetype warningsBefore
            = reported.capture.messagesContaining(QStringLiteral("Unsupported metaType")).size();
        const qsizetype contractsBefore
            = reported.capture.messagesContaining(QStringLiteral("Assertion failed")).size();

        EXPECT_EQ(process(document(c.version, c.metaType)), c.result);
        EXPECT_EQ(workersCalled(), c.workers);

        const QStringList warnings
            = reported.capture.messagesContaining(QStringLiteral("Unsupported metaType"));
        if (c.warnedType.isEmpty()) {
            EXPECT_EQ(warnings.size(), warningsBefore);
        } else {
            // Stops the test here if no warning came, because last() must not be called on an
            // empty list.
            ASSERT_EQ(warnings.size(), warningsBefore + 1);
            EXPECT_TRUE(warnings.last().endsWith(QStringLiteral("Unsupported metaType ") + c.warnedType
                + QStringLiteral(" for meta asset version 2.")))
                << warnings.last().toStdString();
        }
        // An unknown type of version 2 is a contract violation besides.
        const bool unknownType = c.version == 2 && c.warnedType == QStringLiteral("null");
        // The unregistered srconfig case adds a warning but no assertion; the "unknown" and
        // missing types add one of each.
        EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Assertion failed")).size(),
            contractsBefore + (unknownType ? 1 : 0));
    }
}

TEST_F(MetaAssetHandlerTest, WorkersGetThePackageAsGiven)
{
    registerAll();
    process(document(2, "universe"));
    // Everything after the worker's name. The srasset path appears twice because it is also the
    // first of the sub files.
    const QString expected = QStringLiteral(":pkg:/x/a.srasset:/x/a.srasset|/x/m.csv");
    EXPECT_EQ(
        *calls, (QStringList { QStringLiteral("universe") + expected, QStringLiteral("always") + expected }));
}

TEST_F(MetaAssetHandlerTest, UnknownVersionsAndAMissingMapApplicationRaise)
{
    registerAll();
    // Gives an empty text when no SRException was raised, so a match with a non-empty message also
    // proves the raise.
    const auto raisedMessage = [&](const Json& srasset) {
        const std::optional<SRException> error = raisedAs<SRException>([&] { process(srasset); });
        return error ? error->message() : QString();
    };
    EXPECT_EQ(
        raisedMessage(document(std::nullopt, "srmap")), QStringLiteral("Unknown meta asset version: null"));
    EXPECT_EQ(raisedMessage(document(3, "srmap")), QStringLiteral("Unknown meta asset version: 3"));
    // A bad version is refused before any worker is asked.
    EXPECT_TRUE(calls->isEmpty());

    // With no applications at all, version 1 raises because it depends on the map application,
    // whereas version 2 only answers unknown.
    handler = MetaAssetHandler();
    EXPECT_EQ(raisedMessage(document(1, nullptr)),
        QStringLiteral("Meta asset handler application does not exist: MetaAssetType.srmap"));
    EXPECT_EQ(process(document(2, "universe")), InstallResult::unknown);
}

TEST_F(MetaAssetHandlerTest, MetaBlockComesFromMetaBeforeDocument)
{
    registerAll();
    Json both = document(2, "universe");
    // The two blocks disagree on purpose: version 1 would run the map worker and answer failed, so
    // installed shows that "meta" was read.
    both["document"] = metaBlock(1);
    EXPECT_EQ(process(both), InstallResult::installed);

    Json documentOnly = document(2, "srconfig");
    documentOnly["document"] = documentOnly["meta"];
    documentOnly.erase("meta");
    EXPECT_EQ(process(documentOnly), InstallResult::repaired);

    // With neither block present the handler raises instead of falling back to a default version.
    Json neither = document(2, "srconfig");
    neither.erase("meta");
    EXPECT_FALSE(raisedText([&] { process(neither); }).isEmpty());
    // The list was not cleared in between, so it holds the calls of the first two documents and
    // shows that the third reached no worker.
    EXPECT_EQ(workersCalled(), (QStringList { "universe", "always", "config" }));
}

} // namespace
