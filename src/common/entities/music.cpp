/*
 * Gives a music entry its engine page, the location of that page's model file, its balanced layer
 * volumes and the destruction of its current playback. The page is made once and then shared:
 * pageLocation goes through page() as well, so it has the same need of an engine and a stack.
 * Destruction touches only the current playback and leaves the inherited list as it is.
 */
#include "common/entities/music.h"

#include "common/entities/entity_engine.h"
#include "common/entities/layer_balancing.h"
#include "common/exception_handling/exception_handler.h"
#include "common/repositories/asset_metadata/load_pages.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

const QString kMusicStack = QStringLiteral("Music");

// The file name without folder and without its last extension; content written on either
// platform may use either separator.
QString baseNameWithoutExtension(const QString& name)
{
    // A separator that is missing gives -1, so without either one mid(0) keeps the whole name.
    // Example: "a/b\c.tar.gz" has its last separator at 3, which leaves "c.tar.gz", and the cut at
    // the last dot gives "c.tar".
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString base = name.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is no extension: ".theme" stays whole instead of becoming empty.
    return dot > 0 ? base.left(dot) : base;
}

} // namespace

Music::Music(MusicAlias alias)
    : m_alias(std::move(alias))
{
}

QString Music::id() const
{
    return m_alias.assetVariant()->id()->uuid();
}

const std::optional<QString>& Music::assetName() const
{
    return m_alias.assetVariant()->assetName();
}

const std::vector<Layer>& Music::layers() const
{
    return m_alias.assetVariant()->layers();
}

std::shared_ptr<KesaPage> Music::page()
{
    // When the stack lookup or the page creation raises, m_page stays null and the next call tries
    // again.
    if (!m_page) {
        m_page = KesaPage::withUuid(
            EntityEngine::pageUuid(m_alias.assetVariant()->pageUuid()), LoadPages::requireStack(kMusicStack));
    }
    return m_page;
}

KesaPageLocation Music::pageLocation()
{
    const auto& asset = *m_alias.assetVariant();
    const QString location
        = TypedAliases::assetLocation(asset, baseNameWithoutExtension(asset.assetName().value_or(QString())));
    return { location + QStringLiteral(".kesamodel"), page()->uuid().value_or(QUuid()) };
}

QList<double> Music::calculateBalancedLayerVolumes(
    int mood, const Formula& targetCurve, double intensity) const
{
    // The curve's evaluation stands inside the try too, so its failure is handled like one of the
    // balancing.
    try {
        return LayerBalancing::balancedLayerVolumes(
            layers(), mood, intensity, targetCurve.evaluate(intensity));
    } catch (...) {
        SRExceptionHandler::instance().reportError(std::current_exception());
        return {};
    }
}

void Music::destroyPlayback()
{
    if (!m_playback) {
        return;
    }
    const QString handle = QString::number(m_playback->handle());
    Contracts::require(m_playback->state() == KesaPlaybackState::stopped,
        QStringLiteral("Critical playback state wrong!!! ") + id() + QStringLiteral(" playback ") + handle
            + QStringLiteral(" object is not stopped"));
    Logger().at(this).log(id() + QStringLiteral(" [destroy] playback ") + handle + QStringLiteral(" object"));
    // destroy() goes through m_playback, so it has to come before the reset. After the reset a
    // second call returns at the top.
    m_playback->destroy();
    m_playback.reset();
}

} // namespace sonorell
