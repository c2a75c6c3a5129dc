#pragma once

#include "features/soundboard/view/sector_direction_info_mapper.h"

#include <QString>

#include <memory>

class QWidget;

namespace sonorell {

class AppScope;
class SoundboardLocalButton;
class SoundboardSituationButton;
class SoundboardSoundButton;
struct SectorButtonContext;

// The factories of the wheel's buttons. Make each once per control panel from the soundboard
// body's scope, for example
//     LocalButtonFactory locations(body->scope());
//     SoundboardLocalButton* north = locations.createButton(0, key);
// (or from a SectorButtonContext made once with SectorButtonContext::fromScope and shared by
// the three). The body's holders must outlive the buttons.
class LocalButtonFactory {
public:
    explicit LocalButtonFactory(std::shared_ptr<const AppScope> bodyScope);
    LocalButtonFactory(std::shared_ptr<const SectorButtonContext> context,
        std::shared_ptr<const ISectorDirectionInfoMapper> mapper = std::make_shared<LocalButtonMapper>());

    // Raises RangeError for an index outside 0 to 7.
    SoundboardLocalButton* createButton(int index, const QString& key) const;
    // The music-note button that opens the music list.
    QWidget* createCenterButton() const;

private:
    std::shared_ptr<const SectorButtonContext> m_context;
    std::shared_ptr<const ISectorDirectionInfoMapper> m_mapper;
};

class SituationButtonFactory {
public:
    explicit SituationButtonFactory(std::shared_ptr<const AppScope> bodyScope);
    SituationButtonFactory(std::shared_ptr<const SectorButtonContext> context,
        std::shared_ptr<const ISectorDirectionInfoMapper> mapper = std::make_shared<SituationButtonMapper>());

    // Raises RangeError for an index outside 0 to 2.
    SoundboardSituationButton* createButton(int index, const QString& key) const;

private:
    std::shared_ptr<const SectorButtonContext> m_context;
    std::shared_ptr<const ISectorDirectionInfoMapper> m_mapper;
};

class SoundButtonFactory {
public:
    explicit SoundButtonFactory(std::shared_ptr<const AppScope> bodyScope);
    SoundButtonFactory(std::shared_ptr<const SectorButtonContext> context,
        std::shared_ptr<const ISectorDirectionInfoMapper> mapper = std::make_shared<SoundButtonMapper>());

    // Raises RangeError for an index outside 0 to 11.
    SoundboardSoundButton* createButton(int index, const QString& key) const;
    // The search button that opens the sound list.
    QWidget* createCenterButton() const;

private:
    std::shared_ptr<const SectorButtonContext> m_context;
    std::shared_ptr<const ISectorDirectionInfoMapper> m_mapper;
};

} // namespace sonorell
