#pragma once

#include <QString>

namespace sonorell {

// The named usage events; an event's name in the log is its value name.
enum class UsageEvent {
    // process
    AppStart,
    AppExit,
    // main menu and drawer
    DrawerMenu,
    LogoButton,
    CloseButton,
    AboutMenu,
    AdvancedMenu,
    DeveloperMenuButton,
    CheckDownloadButton,
    ContentLibrary,
    LoginButton,
    SecretLoginEntered,
    SkinsButton,
    PresetButton,
    UniverseButton,
    ResetDatabase,
    SendLog,
    // banners
    BannerShown,
    // content update
    ContentUpdate_Later,
    ContentUpdate_Update,
    // account
    LoggedIn,
    // library
    UniverseSelected,
    SkinSelected,
    PresetLoad,
    PresetCreate,
    PresetCreateEmpty,
    PresetDeleted,
    PresetOverwritten,
    PresetRenamed,
    PresetSceneEdited,
    SceneCreated,
    SceneSelected,
    // soundboard
    LocationSelected,
    LocSitSelected,
    LocSitIntensityChanged,
    LocSitMoodChanged,
    GlobalSelected,
    GlobalUnselected,
    GlobalIntensityChanged,
    SoundSelected,
    SoundVolumeChanged,
    MainVolumeChanged,
    TriangleVolumeOpened,
    TriangleVolumeChanged,
    VolumeControl,
    ScenesList,
    StartPlay,
    StopPlay,
    NextMusicButton,
    PreviousMusicButton,
    FavoriteButton,
    RepeatModeChanged,
    WinLooseButtonPressed,
    AudioServiceStarted,
    AudioServiceStopped,
    // slot edit screen
    LocationScreenLocationSelected,
    SoundScreenSoundSelected,
};

QString usageEventName(UsageEvent event);

} // namespace sonorell
