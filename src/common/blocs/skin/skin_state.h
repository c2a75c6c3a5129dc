#pragma once

#include "common/repositories/skin/i_skin_metadata_repository.h"

#include <variant>

namespace sonorell {

// The skin states carry no creation location and have no value equality.

class SkinInitialState final {
public:
    static constexpr const char* kTypeName = "SkinInitialState";
};

class SkinsLoadedState final {
public:
    static constexpr const char* kTypeName = "SkinsLoadedState";
    explicit SkinsLoadedState(SkinList skins)
        : skins(std::move(skins))
    {
    }

    SkinList skins;
};

// A state with the skins and one applied skin.
class SkinAnyLoadedState {
public:
    SkinList skins;

protected:
    explicit SkinAnyLoadedState(SkinList skins)
        : skins(std::move(skins))
    {
    }
};

// A skin chosen by the user, a preset or a link is applied; the screen draws its "background.png".
class SkinSelectedState final : public SkinAnyLoadedState {
public:
    static constexpr const char* kTypeName = "SkinSelectedState";
    SkinSelectedState(SkinList skins, Skin skin)
        : SkinAnyLoadedState(std::move(skins))
        , skin(std::move(skin))
    {
    }

    Skin skin;
};

// The installed default skin is applied; the screen draws its "defaultBackground.png".
class NewDefaultSkinState final {
public:
    static constexpr const char* kTypeName = "NewDefaultSkinState";
    NewDefaultSkinState(SkinList skins, Skin skin)
        : skins(std::move(skins))
        , skin(std::move(skin))
    {
    }

    SkinList skins;
    Skin skin;
};

// The built-in colours are applied.
class SkinDefaultState final {
public:
    static constexpr const char* kTypeName = "SkinDefaultState";
    explicit SkinDefaultState(SkinList skins)
        : skins(std::move(skins))
    {
    }

    SkinList skins;
};

class SkinFailedState final {
public:
    static constexpr const char* kTypeName = "SkinFailedState";
};

using SkinStates = std::variant<SkinInitialState, SkinsLoadedState, SkinSelectedState, NewDefaultSkinState,
    SkinDefaultState, SkinFailedState>;

} // namespace sonorell
