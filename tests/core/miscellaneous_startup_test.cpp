// The launcher icon and the HTTP certificate fix of the last working component.
#include "startup_fixture.h"

#include "common/utils/task_utils.h"
#include "core/startup/miscellaneous_startup.h"
#include "support/loopback_server.h"

#include <QImage>
#include <QTcpServer>

namespace sonorell::tests {
namespace {

// Used both to search for the warning and as the start of its text, where a colon and the reason
// follow it.
const QString kFailure = QStringLiteral("The HTTP certificate request failed");

// Runs the last component alone against a local HTTP server, with the connectivity answer set by
// each test. What the component did is read from the server's requests and from the log.
class MiscellaneousStartupTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The component runs alone here, so the test has to start the logger that its lines go to.
        m_log->init();
        // Some tests call SetUp again for each case. The server outlives that, so it is started
        // only once.
        if (!m_server.isListening()) {
            ASSERT_TRUE(m_server.start());
        }
        // A server that was kept still holds the previous case's requests, which would spoil the
        // counts.
        m_server.clearRequests();
    }

    QString serverHost() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

    // A port on which nothing listens.
    static QString closedHost()
    {
        // Listening without a port number lets the system pick a free one. Once the probe is
        // closed, a connection to that port is refused, unless another program takes it in
        // between.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }

    // The component is a temporary that lives to the end of the statement, so it stays alive until
    // the wait for its task is over.
    void run(const QString& certificateHost) { waitForTask(MiscellaneousStartup(certificateHost).start()); }

    LoopbackServer m_server;
};

TEST_F(MiscellaneousStartupTest, LoadsTheLauncherIconAndAsksTheCertificateHostOnceWhenOnline)
{
    run(serverHost());

    const QImage icon = QImage::fromData(MiscellaneousStartup::launcherIcon, "PNG");
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(256, 256));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().method, QByteArray("GET"));
    EXPECT_EQ(m_server.requests().first().path, QStringLiteral("/"));
    // The whole log is compared, so a successful request must add no line. The space after "fix"
    // is part of the text.
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("A I: [Startup] Misc startup begin"),
            QStringLiteral("A I: [Startup] Try the HTTP certificate fix "),
            QStringLiteral("A I: [Startup] Misc startup end") }));
}

TEST_F(MiscellaneousStartupTest, AnErrorStatusStillCountsAsAnAnswer)
{
    // Status 500 is still a reply; only a request without any reply, or a failing connectivity
    // test, leads to the warning.
    m_server.setResponse("GET", QStringLiteral("/"), ScriptedResponse::json(QByteArray("{}"), 500));
    run(serverHost());
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_TRUE(m_log->messagesContaining(kFailure).isEmpty());
}

TEST_F(MiscellaneousStartupTest, OfflineOrWithoutHostNoRequestIsMade)
{
    struct Case {
        const char* name;
        QList<ConnectivityResult> kinds;
        bool withHost;
        QStringList extraLines;
    };
    // Each row leaves one reason not to ask: offline has a host to ask, and the row without a host
    // has a working network.
    const std::vector<Case> cases = {
        { "offline", { ConnectivityResult::none }, true, {} },
        { "no host", { ConnectivityResult::wifi }, false,
            { QStringLiteral(
                "A I: [Startup] No certificate host configured, no certificate request made") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_connectivity->kinds = c.kinds;
        run(c.withHost ? serverHost() : QString());
        EXPECT_TRUE(m_server.requests().isEmpty());
        // The offline case gives three lines, the one without a host four, with the extra line
        // just before the end.
        const QStringList expected = QStringList { QStringLiteral("A I: [Startup] Misc startup begin"),
            QStringLiteral("A I: [Startup] Try the HTTP certificate fix ") }
            + c.extraLines + QStringList { QStringLiteral("A I: [Startup] Misc startup end") };
        EXPECT_EQ(lines(), expected) << "nothing reported";
    }
}

// A failed request or connectivity test is one warning line and the component still ends: every
// start without a working network fails here, so no error report, stack or dialog follows.
TEST_F(MiscellaneousStartupTest, AFailureIsOneWarningLineAndStartUpGoesOn)
{
    struct Case {
        const char* name;
        bool connectivityFails;
        bool refused;
    };
    // In the first row the connectivity test passes and the port refuses. In the second the server
    // would answer, but the test before the request fails.
    for (const Case& c :
        { Case { "refused connection", false, true }, Case { "connectivity test", true, false } }) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_connectivity->fails = c.connectivityFails;
        // An exception leaving the component would stop the whole start-up, so the failure has to
        // be dealt with inside it.
        EXPECT_NO_THROW(run(c.refused ? closedHost() : serverHost()));
        const QStringList log = lines();
        // Begin, attempt, warning and end. The fixed count also rules out further lines such as a
        // stack, and makes the access to index 2 valid.
        ASSERT_EQ(log.size(), 4) << log.join(u'\n').toStdString();
        EXPECT_TRUE(log.at(2).startsWith(QStringLiteral("A W: [Startup] ") + kFailure + QStringLiteral(": ")))
            << log.at(2).toStdString();
        EXPECT_EQ(log.last(), QStringLiteral("A I: [Startup] Misc startup end"));
        EXPECT_FALSE(MiscellaneousStartup::launcherIcon.isEmpty());
        // Nothing may wait to be shown to the user.
        EXPECT_EQ(SRExceptionHandler::instance().presentation().queuedCount(), 0);
    }
}

} // namespace
} // namespace sonorell::tests
