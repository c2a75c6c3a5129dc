/*
 * Turns the outcome of opening a link into a message that names the place, and shows it only when
 * there is something to say.
 */
#include "common/widgets/dialogs/link_notice.h"

#include "common/widgets/dialogs/snack_bar_messenger.h"

namespace sonorell {

LinkNotice LinkNotice::webPage()
{
    return { QString::fromLatin1(kNoBrowser), QString::fromLatin1(kBrowserMayNotOpen) };
}

QString LinkNotice::textFor(UrlOpening opening, const QString& place) const
{
    if (place.isEmpty()) {
        return {};
    }
    switch (opening) {
    case UrlOpening::refused:
        return refused + place;
    case UrlOpening::handedOn:
        return handedOn + place;
    case UrlOpening::opened:
        // Leaves the switch for the empty text, which show takes as nothing to display.
        break;
    }
    return {};
}

void LinkNotice::show(SnackBarMessenger& messenger, UrlOpening opening, const QString& place) const
{
    const QString text = textFor(opening, place);
    if (!text.isEmpty()) {
        messenger.showSnackBar(text, kDuration);
    }
}

} // namespace sonorell
