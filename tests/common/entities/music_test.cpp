// A music entry's page, page location and the destruction of its playback.
#include "entity_fixture.h"

#include "common/entities/music.h"
#include "common/repositories/asset_metadata/load_pages.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"

namespace sonorell::testing {
namespace {

// Builds an entry under the alias M-1 "Battle" whose asset varies by id, asset name and privacy.
// The page uuid is kCalm for whatever is passed in, so entries with different ids still name the
// same page.
std::shared_ptr<Music> music(const QString& id, const QString& assetName, bool isPrivate = false)
{
    return std::make_shared<Music>(typedAlias<MusicAlias>(QStringLiteral("M-1"), QStringLiteral("Battle"),
        MusicAsset(variant(id, assetName, isPrivate), UuidValue(text(kCalm)), std::nullopt,
            { tests::flatLayer(0, 0.5) })));
}

// Returns the type name of what the call throws. A call that returns normally gives an empty
// string, so comparing with a type name also fails when nothing was thrown.
QString raisedType(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        return errorTypeName(std::current_exception());
    }
    return {};
}

class MusicEntry : public ContentEngineFixture { };

TEST_F(MusicEntry, ThePageNeedsTheEngineAndItsMusicStack)
{
    const auto entry = music(QStringLiteral("mus-1"), QStringLiteral("battle"));
    // Asked before load(), while there is no engine yet; moving load() up would take away the case
    // being tested.
    EXPECT_EQ(raisedType([&] { entry->page(); }), QStringLiteral("KesaEngineNotCreatedException"));

    load();
    const auto page = entry->page();
    EXPECT_EQ(page, KesaPage::withUuid(kCalm, stack(QStringLiteral("Music"))));
    EXPECT_EQ(entry->page(), page) << "made once";

    // The first entry already has its page, so a second entry is made to force a new lookup of the
    // destroyed stack.
    KesaEngine::instance()->playbackStackFactory().destroy(QStringLiteral("Music"));
    const auto another = music(QStringLiteral("mus-2"), QStringLiteral("calm"));
    EXPECT_EQ(
        tests::raisedText([&] { another->page(); }), QStringLiteral("Exception: MusicplaybackStack == null"));
}

TEST_F(MusicEntry, ThePageLocationIsTheAssetFolderAndTheNamesBase)
{
    load();
    struct Case {
        QString id;
        QString assetName;
        bool isPrivate;
        QString path;
    };
    // The path is the variant id, the last part of the asset name without its last suffix, and
    // ".kesamodel". For "sub/folder/battle.v2.srasset" the folders go, then ".srasset", which
    // leaves "battle.v2". A backslash separates folders too, and a private asset gets "private/"
    // in front.
    const Case cases[] = {
        { "mus-1", "battle", false, "mus-1/battle.kesamodel" },
        { "mus-1", "sub/folder/battle.v2.srasset", false, "mus-1/battle.v2.kesamodel" },
        { "mus-1", "sub\\battle", false, "mus-1/battle.kesamodel" },
        { "mus-1-p", "battle", true, "private/mus-1-p/battle.kesamodel" },
    };
    for (const Case& c : cases) {
        const KesaPageLocation location = music(c.id, c.assetName, c.isPrivate)->pageLocation();
        EXPECT_EQ(location.path, c.path) << c.assetName.toStdString();
        EXPECT_EQ(location.uuid, kCalm);
    }
    // Folder and name come from content: nothing but plain names reaches the engine.
    for (const auto& [id, name] :
        { std::pair { "../mus-1", "battle" }, std::pair { "mus-1", ".." }, std::pair { "mus-1", "" } }) {
        EXPECT_EQ(
            raisedType([&] { music(QString::fromLatin1(id), QString::fromLatin1(name))->pageLocation(); }),
            QStringLiteral("UnsafePathException"))
            << id << " " << name;
    }
}

TEST_F(MusicEntry, DestroyPlaybackDestroysEvenAPlaybackThatIsNotStopped)
{
    // The model file has to lie at the very path that pageLocation() gives, because LoadPages is
    // handed that location below.
    place(QStringLiteral("mus-1/battle.kesamodel"), QStringLiteral("music.kesamodel"));
    load();
    const auto entry = music(QStringLiteral("mus-1"), QStringLiteral("battle"));
    run(LoadPages(QStringLiteral("Music")).load({ entry->pageLocation() }));

    entry->destroyPlayback();
    EXPECT_TRUE(m_log->lines().filter(QStringLiteral("[C:Music]")).isEmpty()) << "nothing to destroy";

    // First the regular case: a playback that has stopped is destroyed with one log line and no
    // complaint about its state. Its handle can still be read afterwards to build the expected
    // text.
    const auto stopped = entry->page()->createPlayback();
    entry->setPlayback(stopped);
    playUntilStopped(*stopped);
    entry->destroyPlayback();
    EXPECT_FALSE(stopped->isValid());
    EXPECT_EQ(entry->playback(), nullptr);
    EXPECT_EQ(m_log->lines().filter(QStringLiteral("[C:Music]")),
        QStringList { QStringLiteral("A D: [C:Music] mus-1 [destroy] playback ")
            + QString::number(stopped->handle()) + QStringLiteral(" object") });
    EXPECT_TRUE(m_log->lines().filter(QStringLiteral("Critical playback state")).isEmpty());

    const auto playing = entry->page()->createPlayback();
    entry->setPlayback(playing);
    // After 200 ms the playback is still running. destroyPlayback() reports that once as a failed
    // assertion, yet goes on to invalidate the playback and clear the entry's reference.
    playing->selectInstant(0, {});
    advance(200);
    entry->destroyPlayback();
    EXPECT_FALSE(playing->isValid());
    EXPECT_EQ(entry->playback(), nullptr);
    EXPECT_EQ(m_log->lines()
                  .filter(QStringLiteral("Assertion failed. Message: Critical playback state wrong!!! mus-1 "
                                         "playback ")
                      + QString::number(playing->handle()) + QStringLiteral(" object is not stopped"))
                  .size(),
        1);
}

} // namespace
} // namespace sonorell::testing
