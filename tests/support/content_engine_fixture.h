#pragma once

#include "support/integration_fixture.h"
#include "support/stack_fixture.h"

#include "engine_binding/playback/kesa_page_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace sonorell::testing {

// The engine brought up by the integration service over a content folder of its own, into which
// a test lays out the model files of tests/data/engine the way installed assets hold them
// ("<asset id>/<asset name>.kesamodel").
class ContentEngineFixture : public IntegrationFixture {
protected:
    void SetUp() override
    {
        IntegrationFixture::SetUp();
        ASSERT_TRUE(m_content.isValid());
        m_assets = std::make_shared<AssetFileManager>(m_content.path());
        m_service = std::make_shared<KesaIntegrationService>(m_assets);
    }

    // Copies a model file of the test content to `relativePath` below the content folder.
    void place(const QString& relativePath, const QString& testFile)
    {
        placeModel(m_content.path(), relativePath, testFile);
    }

    // The same below any content folder.
    static void placeModel(const QString& contentFolder, const QString& relativePath, const QString& testFile)
    {
        const QString target = QDir(contentFolder).filePath(relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(engineContentDirectory() + QLatin1Char('/') + testFile, target))
            << target.toStdString();
    }

    // Lets the engine report what is pending until the task ends (loads of several projects run
    // one after another, each on its own report).
    template <typename T> static std::shared_ptr<Outcome<T>> settle(QCoro::Task<T> task)
    {
        auto outcome = follow(std::move(task));
        for (int i = 0; i < 20 && !outcome->done; ++i) {
            KESASIM(kesasim_advance)(0);
            tests::drainEvents();
        }
        return outcome;
    }

    template <typename T> static T run(QCoro::Task<T> task)
    {
        const auto outcome = settle(std::move(task));
        EXPECT_TRUE(outcome->done) << "the operation did not complete";
        if (outcome->error) {
            std::rethrow_exception(outcome->error);
        }
        return std::move(*outcome->value);
    }

    // Moves the engine's time on and delivers what it reported.
    static void advance(std::uint32_t milliseconds)
    {
        KESASIM(kesasim_advance)(milliseconds);
        tests::drainEvents();
    }

    // Selects the playback and un-selects it again, until the engine reported it stopped.
    static void playUntilStopped(KesaPagePlayback& playback)
    {
        playback.selectInstant(0, {});
        advance(200);
        playback.unSelectInstant(0);
        advance(200);
        EXPECT_EQ(playback.state(), KesaPlaybackState::stopped);
    }

    QTemporaryDir m_content;
};

} // namespace sonorell::testing
