#pragma once

#include "common/blocs/skin/skin_event.h"
#include "common/blocs/skin/skin_state.h"
#include "common/repositories/skin/i_skin_metadata_repository.h"
#include "utils/bloc/bloc.h"

#include <memory>
#include <optional>

namespace sonorell {

// Knows the installed skins and applies one: the accent colours come from its first colour pair.
// Remembers a skin the user or a preset chose under "selectedSkin"; a default or a linked skin
// is applied without being remembered.
class SkinBloc : public Bloc<SkinEvents, SkinStates> {
public:
    static constexpr const char* kTypeName = "SkinBloc";
    static constexpr const char* kBuiltInColor1 = "5b58dc";
    static constexpr const char* kBuiltInColor2 = "DC5897";

    explicit SkinBloc(std::shared_ptr<ISkinMetadataRepository> skinRepository, QObject* parent = nullptr);

    // "<id>::<universe tag>", the tag empty when the skin has none: what tells skins apart.
    static QString skinKey(const Skin& skin);

private:
    QCoro::Task<void> onLoad(const SkinLoad& event, Emit& emit);
    QCoro::Task<void> onSelect(const SkinSelect& event, Emit& emit);
    QCoro::Task<void> onDefaultSelected(const SkinDefaultSelected& event, Emit& emit);
    QCoro::Task<void> onApplyById(const SkinApplyById& event, Emit& emit);
    QCoro::Task<void> onApplyByProductionCode(const SkinApplyByProductionCode& event, Emit& emit);

    QCoro::Task<void> load(Emit& emit);
    QCoro::Task<void> applyDeepLinkSkin(Emit& emit);
    // Sets the accent from the skin's first colour pair; stores its id when remembered, else "".
    QCoro::Task<void> apply(Skin skin, bool remembered, Emit& emit);
    QCoro::Task<void> applyBuiltIn(Emit& emit);

    void merge(const SkinList& loaded);
    std::optional<Skin> findByProductionCode(const QString& productionCode) const;
    std::optional<Skin> findById(const QString& id) const;

    std::shared_ptr<ISkinMetadataRepository> m_skinRepository;
    SkinList m_skins;
};

} // namespace sonorell
