/*
 * Builds the control keys by putting the arguments into fixed texts, so equal arguments give equal
 * keys. Arguments are neither checked nor normalised: a different spelling or letter case gives a
 * different key.
 */
#include "common/constants/gui_keys.h"

namespace sonorell {

namespace {

// Makes the key depend on the flag: the delete button is menu_presets_delete_button_visible_key
// while visible is true and menu_presets_delete_button_invisible_key otherwise.
QString visibility(bool visible) { return visible ? QStringLiteral("visible") : QStringLiteral("invisible"); }

} // namespace

QString getLocalAmbienceButtonKey(const QString& position)
{
    return QStringLiteral("local_ambience_button_%1_key").arg(position);
}

QString getSituationButtonKey(const QString& situation)
{
    return QStringLiteral("situation_button_%1_key").arg(situation);
}

QString getSoundButtonKey(const QString& ring, const QString& position)
{
    // One arg call fills both places at once, so a "%2" inside ring would not be replaced by
    // position. "inner" and "north" give sound_button_inner_north_key.
    return QStringLiteral("sound_button_%1_%2_key").arg(ring, position);
}

// The index is written as given, without an offset: 0 gives global_ambiences_button_0_key.
QString getGlobalAmbiencesButtonKey(int index) { return QStringLiteral("global_ambiences_button_%1_key").arg(index); }

QString getGlobalAmbiencesIconKey(int index) { return QStringLiteral("global_ambiences_icon_%1_key").arg(index); }

QString getContentLibraryCategoryTileKey(const QString& name)
{
    return QStringLiteral("content_library_category_tile_%1_key").arg(name);
}

QString getMenuPresetsCategoryButtonKey(int index)
{
    return QStringLiteral("menu_presets_category_button_%1_key").arg(index);
}

QString getMenuPresetsCategoryPresetButtonKey(int index)
{
    return QStringLiteral("menu_presets_category_preset_button_%1_key").arg(index);
}

QString getPresetDeleteButtonKey(bool visible)
{
    return QStringLiteral("menu_presets_delete_button_%1_key").arg(visibility(visible));
}

QString getPresetEditButtonKey(bool visible)
{
    return QStringLiteral("menu_presets_edit_button_%1_key").arg(visibility(visible));
}

} // namespace sonorell
