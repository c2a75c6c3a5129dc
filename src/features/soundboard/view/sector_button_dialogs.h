#pragma once

#include "features/soundboard/blocs/edit_mode/edit_mode_event.h"

#include <memory>

class QWidget;

namespace sonorell {

class ModalRoute;
struct SectorButtonContext;

// The dialogs the wheel's buttons open: dismissible routes over the window whose scope passes the
// body's holders on as they are. The slot edit screen and the sound list each get a new audio
// preview holder, closed with the route.
namespace SectorButtonDialogs {

ModalRoute* openSlotEditScreen(
    QWidget* opener, const std::shared_ptr<const SectorButtonContext>& context, PanelType panel, int index);
ModalRoute* openMusicList(QWidget* opener, const std::shared_ptr<const SectorButtonContext>& context);
ModalRoute* openSoundList(QWidget* opener, const std::shared_ptr<const SectorButtonContext>& context);

} // namespace SectorButtonDialogs

} // namespace sonorell
