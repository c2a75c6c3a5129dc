/*
 * Creates the wheel's buttons by joining a mapper's sector for an index with a context shared by
 * the factory's buttons. The centre buttons instead carry a callback that opens a list dialog over
 * their own window. Both the context and the mapper must be non-null, since they are used
 * unchecked.
 */
#include "features/soundboard/view/sector_button_factories.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/icons/app_icons.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/sector_button_dialogs.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_situation_button.h"
#include "features/soundboard/view/soundboard_sound_button.h"

#include <QPointer>

namespace sonorell {

namespace {

// A 32 px circle in the wheel's centre with a 48 px tap area; the legacy palette keeps the
// button's own colour.
QWidget* centerButton(const QString& key, const QString& glyph, std::function<void(QWidget*)> onPressed)
{
    auto* icon = IconView::glyph(glyph, MainColors::light2, 22);
    // The action opens the dialog over the button's own window.
    auto self = std::make_shared<QPointer<QWidget>>();
    // The callback has to be passed to the constructor before the button's address exists, so it
    // reads the address from a shared slot filled in right after construction.
    auto* button = new CircleButton(
        key, icon,
        [self, onPressed = std::move(onPressed)] {
            // The slot holds a QPointer, which turns null once the widget is destroyed, so a late
            // call does nothing. It doesn't own the button either, so no ownership cycle arises.
            if (*self) {
                onPressed(*self);
            }
        },
        32, 48, appSwitches().useOldColorPalette ? std::nullopt : std::optional<QColor>(MainColors::dark));
    *self = button;
    return button;
}

} // namespace

// Looks the holders up once and delegates, leaving the mapper at its default. A scope without a
// required holder makes this throw.
LocalButtonFactory::LocalButtonFactory(std::shared_ptr<const AppScope> bodyScope)
    : LocalButtonFactory(SectorButtonContext::fromScope(std::move(bodyScope)))
{
}

LocalButtonFactory::LocalButtonFactory(std::shared_ptr<const SectorButtonContext> context,
    std::shared_ptr<const ISectorDirectionInfoMapper> mapper)
    : m_context(std::move(context))
    , m_mapper(std::move(mapper))
{
}

// An index outside the mapper's table throws from directionFor before the button's constructor
// runs, so no half-made button is left behind.
SoundboardLocalButton* LocalButtonFactory::createButton(int index, const QString& key) const
{
    return new SoundboardLocalButton(index, m_mapper->directionFor(index), key, m_context);
}

QWidget* LocalButtonFactory::createCenterButton() const
{
    // The callback captures a copy of the shared pointer and not the factory, so the button still
    // works after the factory is gone.
    auto context = m_context;
    return centerButton(QStringLiteral("music_list_button"), QStringLiteral("music_note"),
        [context](QWidget* opener) { SectorButtonDialogs::openMusicList(opener, context); });
}

SituationButtonFactory::SituationButtonFactory(std::shared_ptr<const AppScope> bodyScope)
    : SituationButtonFactory(SectorButtonContext::fromScope(std::move(bodyScope)))
{
}

SituationButtonFactory::SituationButtonFactory(std::shared_ptr<const SectorButtonContext> context,
    std::shared_ptr<const ISectorDirectionInfoMapper> mapper)
    : m_context(std::move(context))
    , m_mapper(std::move(mapper))
{
}

// The index selects a centre third: 0 is centerNorth, 1 is centerWest and 2 is centerSouth.
SoundboardSituationButton* SituationButtonFactory::createButton(int index, const QString& key) const
{
    return new SoundboardSituationButton(index, m_mapper->directionFor(index), key, m_context);
}

SoundButtonFactory::SoundButtonFactory(std::shared_ptr<const AppScope> bodyScope)
    : SoundButtonFactory(SectorButtonContext::fromScope(std::move(bodyScope)))
{
}

SoundButtonFactory::SoundButtonFactory(std::shared_ptr<const SectorButtonContext> context,
    std::shared_ptr<const ISectorDirectionInfoMapper> mapper)
    : m_context(std::move(context))
    , m_mapper(std::move(mapper))
{
}

// Indexes 0 to 3 give centre quarters and the ring starts at 4, so index 4 here shares its sector
// with index 0 of LocalButtonFactory.
SoundboardSoundButton* SoundButtonFactory::createButton(int index, const QString& key) const
{
    return new SoundboardSoundButton(index, m_mapper->directionFor(index), key, m_context);
}

QWidget* SoundButtonFactory::createCenterButton() const
{
    auto context = m_context;
    return centerButton(QStringLiteral("sound_list_button"), QStringLiteral("search"),
        [context](QWidget* opener) { SectorButtonDialogs::openSoundList(opener, context); });
}

} // namespace sonorell
