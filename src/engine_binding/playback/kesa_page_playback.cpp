/*
 * Ties a playback to the page it plays. Creation registers the playback under its handle and then
 * watches the page, so that an unload invalidates it. Selecting and un-selecting check validity
 * first and then pass the playback to its stack, while the parameters are fetched through the
 * stack once and cached.
 */
#include "engine_binding/playback/kesa_page_playback.h"

#include "engine_binding/base/kesa_console.h"
#include "engine_binding/kesa_parameters.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_page.h"

namespace sonorell {

// The base is initialised before the member, so the page is still there to be asked for its stack
// before it is moved.
KesaPagePlayback::KesaPagePlayback(Token, std::shared_ptr<KesaPage> page, qint64 handle)
    : KesaPlayback(page->stack(), handle), m_page(std::move(page))
{
}

std::shared_ptr<KesaPagePlayback> KesaPagePlayback::create(std::shared_ptr<KesaPage> page, qint64 handle)
{
    auto playback = std::make_shared<KesaPagePlayback>(Token{}, std::move(page), handle);
    // Registration needs the shared pointer made above. If it throws for a handle already in use,
    // the page has not been subscribed to yet.
    playback->registerPlayback();
    // Weak: the page's stream must not keep a playback alive that everybody else let go.
    playback->m_pageSubscription = playback->m_page->loadedChanges().listen(
        [weak = std::weak_ptr<KesaPagePlayback>(playback)](bool loaded) {
            if (loaded) {
                return;
            }
            if (const auto self = weak.lock()) {
                self->invalidate();
            }
        });
    return playback;
}

// Prints the console line itself, so callers only have to skip their work on false.
bool KesaPagePlayback::checkValid(const QString& verb) const
{
    if (!isValid()) {
        kesaConsolePrint(QStringLiteral("Cannot ") + verb + QStringLiteral(" page ") + m_page->path() +
                         QStringLiteral(" with invalid handle."));
    }
    return isValid();
}

void KesaPagePlayback::selectInstant(std::uint32_t fadeTimeMs, const QList<double>& layerVolumes)
{
    if (checkValid(QStringLiteral("select"))) {
        stack()->selectPageInstant(*this, fadeTimeMs, layerVolumes);
    }
}

void KesaPagePlayback::selectAdaptive(bool adaptive, const std::optional<QList<double>>& layerVolumes)
{
    if (checkValid(QStringLiteral("select"))) {
        stack()->selectPageAdaptive(*this, adaptive, layerVolumes);
    }
}

void KesaPagePlayback::unSelectInstant(std::uint32_t fadeTimeMs)
{
    if (checkValid(QStringLiteral("select"))) {
        stack()->unSelectPageInstant(*this, fadeTimeMs);
    }
}

void KesaPagePlayback::unSelectAdaptive()
{
    if (checkValid(QStringLiteral("un-select"))) {
        stack()->unSelectPageAdaptive(*this);
    }
}

const QList<KesaParameter>& KesaPagePlayback::parameters()
{
    if (!m_parameters) {
        // The cache is filled only after the read returns; if it throws, the cache stays empty and
        // the next call reads again.
        m_parameters = stack()->parameters().getParameters(*this);
    }
    return *m_parameters;
}

} // namespace sonorell
