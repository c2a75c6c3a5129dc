#pragma once

#include "common/entities/playback_list.h"
#include "common/models/alias/music_alias.h"
#include "common/models/formula/formula.h"
#include "common/models/music_asset/music_asset.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

class KesaPage;
class KesaPagePlayback;

// One music entry with its engine page and the playbacks started for it. The music selection
// loads the page, makes the playbacks and hands them over; the entry destroys them.
class Music : public PlaybackList {
public:
    static constexpr const char* kTypeName = "Music";

    explicit Music(MusicAlias alias);

    const MusicAlias& alias() const { return m_alias; }
    // The music asset's UUID text.
    QString id() const;
    const std::optional<QString>& assetName() const;
    const std::vector<Layer>& layers() const;
    // The asset's page on the engine's "Music" stack, made on first use. Raises
    // KesaEngineNotCreatedException without engine and a PlainException without that stack.
    std::shared_ptr<KesaPage> page();
    // The asset's model file ("<asset folder>/<asset name's base>.kesamodel") and the page's
    // UUID. A folder or name that is no plain path component raises UnsafePathException.
    KesaPageLocation pageLocation();
    // Balanced to the target curve at the intensity. Any failure is reported to the exception
    // handler and gives an empty list, so that music plays on with the engine's own volumes.
    QList<double> calculateBalancedLayerVolumes(int mood, const Formula& targetCurve, double intensity) const;
    // Destroys the current playback, which its caller has seen stopped and taken out of
    // `playbacks`; one that is not stopped is reported and destroyed all the same.
    void destroyPlayback();

private:
    MusicAlias m_alias;
    std::shared_ptr<KesaPage> m_page;
};

} // namespace sonorell
