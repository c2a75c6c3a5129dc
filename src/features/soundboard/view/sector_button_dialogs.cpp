/*
 * Builds the screens that the wheel opens and pushes each onto a modal route over the opener's
 * window. Where previews are needed, a new preview holder is made before the screen, then shared
 * through the route's scope and closed when the route reports that it has closed.
 */
#include "features/soundboard/view/sector_button_dialogs.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/modal/modal_route.h"
#include "features/soundboard/blocs/audio_preview/audio_preview_bloc.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/music_list_screen.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/slot_edit_screen.h"
#include "features/soundboard/view/sound_list_screen.h"
#include "utils/instance_cache/app_scope.h"

#include <QObject>

#include <stdexcept>

namespace sonorell {

namespace {

std::shared_ptr<AudioPreviewBloc> newPreview(const SectorButtonContext& context, AudioPreviewKind kind)
{
    // The context may lack a file manager, so this check comes before a screen or route exists and
    // a throw leaves nothing to undo.
    if (!context.files) {
        throw std::invalid_argument("The catalogue previews need an IAssetFileManager");
    }
    return std::make_shared<AudioPreviewBloc>(
        AudioPreviewState::init(), context.files, kind, *context.volumeControls);
}

// Puts the content on a route over the opener's window; the preview, when there is one, is the
// route's own and closes with it.
ModalRoute* push(QWidget* opener, QWidget* content, const SectorButtonContext& context,
    std::shared_ptr<AudioPreviewBloc> preview)
{
    ModalRoute* route = ModalLayer::of(opener)->push(content, ModalRouteOptions {}, context.scope);
    if (preview) {
        // The content is constructed before the route, so it can't look the holder up in this
        // scope from its constructor.
        route->scope()->provide<AudioPreviewBloc>(preview);
        // The lambda's shared pointer keeps the preview alive until the route is destroyed, which
        // also ends the connection.
        QObject::connect(route, &ModalRoute::routeClosed, route, [preview] { preview->close(); });
    }
    return route;
}

} // namespace

ModalRoute* SectorButtonDialogs::openSlotEditScreen(
    QWidget* opener, const std::shared_ptr<const SectorButtonContext>& context, PanelType panel, int index)
{
    auto preview = newPreview(
        *context, panel == PanelType::main ? AudioPreviewKind::location : AudioPreviewKind::sound);
    // The screen receives a plain reference, so it depends on the shared copies that push keeps
    // after this function returns.
    QWidget* screen = panel == PanelType::main ? SlotEditScreen::local(index, context, *preview)
                                               : SlotEditScreen::sound(index, context, *preview);
    return push(opener, screen, *context, preview);
}

ModalRoute* SectorButtonDialogs::openMusicList(
    QWidget* opener, const std::shared_ptr<const SectorButtonContext>& context)
{
    // With a null preview, push skips both the scope entry and the close handler.
    return push(opener, new MusicListScreen(context->aliasRepository, context), *context, nullptr);
}

ModalRoute* SectorButtonDialogs::openSoundList(
    QWidget* opener, const std::shared_ptr<const SectorButtonContext>& context)
{
    auto preview = newPreview(*context, AudioPreviewKind::sound);
    return push(opener, new SoundListScreen(*context->soundSelection, context), *context, preview);
}

} // namespace sonorell
