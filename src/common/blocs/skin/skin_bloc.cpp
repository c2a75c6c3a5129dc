/*
 * Keeps the list of known skins and turns one of them into the accent and gradient colours. A load
 * merges the repository's skins into the list, then keeps the selected skin, follows a deep link
 * or queues the default. The other handlers, except onSelect, whose event brings the skin along,
 * look one up in the list, so they find nothing before a load has filled it. Skins go through
 * apply() before a state naming them is emitted, and handlers pass work on by adding events.
 */
#include "common/blocs/skin/skin_bloc.h"

#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "utils/contracts.h"

#include <QSet>

#include <algorithm>

namespace sonorell {

namespace {

QString textOf(const std::optional<Skin>& skin)
{
    return skin ? skin->toString() : QStringLiteral("null");
}

} // namespace

SkinSelect::SkinSelect(Skin skin, std::source_location creator)
    : SkinEvent(kTypeName, creator)
    , skin(std::move(skin))
{
    // Usage is reported when the event is built, not when it is handled. `this->skin` is needed
    // because the parameter of the same name has been moved from.
    UsageTracker::instance().report(UsageEvent::SkinSelected, UsageTrackerData(this->skin.name()));
}

SkinBloc::SkinBloc(std::shared_ptr<ISkinMetadataRepository> skinRepository, QObject* parent)
    : Bloc(kTypeName, SkinInitialState(), parent)
    , m_skinRepository(std::move(skinRepository))
{
    on<SkinLoad>(&SkinBloc::onLoad);
    on<SkinSelect>(&SkinBloc::onSelect);
    on<SkinDefaultSelected>(&SkinBloc::onDefaultSelected);
    on<SkinApplyById>(&SkinBloc::onApplyById);
    on<SkinApplyByProductionCode>(&SkinBloc::onApplyByProductionCode);
}

QString SkinBloc::skinKey(const Skin& skin)
{
    const std::optional<QString> universe
        = SRAliasTagGetter(skin.tagItemList()).getUniverseTagValue(std::nullopt, false);
    return skin.id() + QStringLiteral("::") + universe.value_or(QString());
}

// Brings m_skins in line with the load but keeps the order of the skins already known. With A, B,
// C known and C, D, A loaded, B is removed, C is replaced in place, D is appended and A is
// replaced in place, which leaves A, C, D.
void SkinBloc::merge(const SkinList& loaded)
{
    QSet<QString> loadedKeys;
    for (const Skin& skin : loaded) {
        loadedKeys.insert(skinKey(skin));
    }
    m_skins.erase(std::remove_if(m_skins.begin(), m_skins.end(),
                      [&](const Skin& skin) { return !loadedKeys.contains(skinKey(skin)); }),
        m_skins.end());
    for (const Skin& skin : loaded) {
        const QString key = skinKey(skin);
        const auto known = std::find_if(
            m_skins.begin(), m_skins.end(), [&](const Skin& own) { return skinKey(own) == key; });
        if (known != m_skins.end()) {
            *known = skin;
        } else {
            m_skins.push_back(skin);
        }
    }
}

std::optional<Skin> SkinBloc::findByProductionCode(const QString& productionCode) const
{
    for (const Skin& skin : m_skins) {
        const std::optional<QString> code
            = SRAliasTagGetter(skin.tagItemList())
                  .getValueAsString(SRAliasTag::aliasProductionCode, std::nullopt, false);
        // A skin without the tag gives an empty optional, which never equals a QString, so it
        // cannot match even an empty code.
        if (code == productionCode) {
            return skin;
        }
    }
    return std::nullopt;
}

// Compares the id alone, so of several skins with one id under different universes the first in
// the list is returned.
std::optional<Skin> SkinBloc::findById(const QString& id) const
{
    for (const Skin& skin : m_skins) {
        if (skin.id() == id) {
            return skin;
        }
    }
    return std::nullopt;
}

// Takes the skin by value, as the list it came from may change during the wait. A skin without
// colours throws before anything is changed.
QCoro::Task<void> SkinBloc::apply(Skin skin, bool remembered, Emit& emit)
{
    if (skin.colors().empty()) {
        throw SRException(QStringLiteral("Not enough colors for skin ") + skin.toString());
    }
    const SkinColors colors = skin.colors().front();
    Contracts::assertThat(!colors.color1().isEmpty() && !colors.color2().isEmpty(),
        QStringLiteral("Skin colors must not be empty: ") + skin.toString());
    AccentColors::changeColor(colors.color1(), colors.color2(), colors.foregroundColor());
    GradientColors::updateGradientAccent();
    // Kept out of the co_await expression: GCC 12 destroys temporaries made there twice.
    const QString selected = remembered ? skin.id() : QString();
    // For a skin that is not remembered this also clears an id stored earlier, so load() will not
    // keep that one.
    co_await emit.guard(Preferences::instance().setSelectedSkin(selected));
}

QCoro::Task<void> SkinBloc::applyBuiltIn(Emit& emit)
{
    AccentColors::changeColor(QString::fromLatin1(kBuiltInColor1), QString::fromLatin1(kBuiltInColor2));
    GradientColors::updateGradientAccent();
    co_await emit.guard(Preferences::instance().setSelectedSkin(QString()));
}

QCoro::Task<void> SkinBloc::onLoad(const SkinLoad& /*event*/, Emit& emit)
{
    std::exception_ptr failure;
    try {
        co_await load(emit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const BlocClosedException&) {
        // For a closed bloc the exception leaves here, before the steps below emit a state and add
        // an event.
        throw;
    } catch (...) {
    }
    // The default is chosen from whatever m_skins holds when the queued event is handled. The
    // exception still goes on to the caller.
    emit(SkinFailedState());
    add(SkinDefaultSelected());
    std::rethrow_exception(failure);
}

QCoro::Task<void> SkinBloc::load(Emit& emit)
{
    // Read before SkinsLoadedState is emitted below, as that replaces the state this skin is taken
    // from.
    std::optional<Skin> noted;
    if (const auto* selected = std::get_if<SkinSelectedState>(&state())) {
        noted = selected->skin;
    }
    const std::shared_ptr<const SkinList> loaded = co_await emit.guard(m_skinRepository->loadSkins());
    merge(*loaded);
    if (loaded->empty()) {
        add(SkinDefaultSelected());
        co_return;
    }
    emit(SkinsLoadedState(*loaded));

    std::optional<Skin> kept;
    const std::optional<QString> selectedSkin = Preferences::instance().selectedSkin();
    // A skin is kept only when the state and the stored id agree and the new load still has that
    // id. A default or linked skin was stored as an empty id, so it is not kept.
    if (noted && selectedSkin && !selectedSkin->isEmpty() && *selectedSkin == noted->id()) {
        const auto found = std::find_if(
            loaded->begin(), loaded->end(), [&](const Skin& skin) { return skin.id() == *selectedSkin; });
        if (found != loaded->end()) {
            kept = *found;
        }
    }
    // A pending deep link goes before the kept skin; with neither, applyDeepLinkSkin() queues the
    // default.
    if (Preferences::instance().deeplinkSkinProductionCode() || !kept) {
        co_await applyDeepLinkSkin(emit);
        co_return;
    }
    // The colours of the kept skin are in place already.
    emit(SkinSelectedState(*loaded, std::move(*kept)));
}

QCoro::Task<void> SkinBloc::applyDeepLinkSkin(Emit& emit)
{
    Preferences& preferences = Preferences::instance();
    const std::optional<QString> code = preferences.deeplinkSkinProductionCode();
    if (!code) {
        add(SkinDefaultSelected());
        co_return;
    }
    const std::optional<Skin> skin = findByProductionCode(*code);
    if (!skin) {
        // The preferences stay, so that the next load reports it again.
        SRExceptionHandler::instance().reportError(std::make_exception_ptr(
            SRException(QStringLiteral("No skin found with production code: ") + *code)));
        add(SkinDefaultSelected());
        co_return;
    }
    // The link is used once: both entries are removed before the skin is applied, so the next load
    // does not follow it again.
    QCoro::Task<void> removeSkin = preferences.deleteDeeplinkSkin();
    QCoro::Task<void> removeCode = preferences.deleteDeeplinkSkinProductionCode();
    co_await emit.guard(std::move(removeSkin));
    co_await emit.guard(std::move(removeCode));
    add(SkinApplyById(skin->id()));
}

QCoro::Task<void> SkinBloc::onSelect(const SkinSelect& event, Emit& emit)
{
    const Skin& skin = event.skin;
    Logger().info(LogModule::skin, QStringLiteral("Selecting skin: ") + skin.toString());
    // apply() would throw for this skin; checking first makes it a log entry and leaves state and
    // colours alone.
    if (skin.colors().empty()) {
        Logger().error(LogModule::skin, QStringLiteral("Not enough colors for skin ") + skin.toString());
        co_return;
    }
    co_await apply(skin, true, emit);
    emit(SkinSelectedState(*m_skinRepository->skins(), skin));
}

QCoro::Task<void> SkinBloc::onDefaultSelected(const SkinDefaultSelected& /*event*/, Emit& emit)
{
    // Case-sensitive on purpose: "efault" matches both "Default" and "default".
    const auto found = std::find_if(m_skins.begin(), m_skins.end(),
        [](const Skin& skin) { return skin.assetName().contains(QStringLiteral("efault")); });
    if (found == m_skins.end()) {
        co_return;
    }
    // Copied, because the iterator into m_skins may no longer be valid after the wait in apply().
    const Skin skin = *found;
    co_await apply(skin, false, emit);
    emit(NewDefaultSkinState(m_skins, skin));
}

QCoro::Task<void> SkinBloc::onApplyById(const SkinApplyById& event, Emit& emit)
{
    const std::optional<Skin> skin = findById(event.id);
    Logger().info(LogModule::skin, QStringLiteral("Apply skin by id. Skin: ") + textOf(skin));
    // An unknown id leads to the built-in colours, not to the installed default skin, and the
    // state then carries only the list.
    if (!skin) {
        co_await applyBuiltIn(emit);
        emit(SkinDefaultState(m_skins));
        co_return;
    }
    co_await apply(*skin, false, emit);
    emit(SkinSelectedState(m_skins, *skin));
}

QCoro::Task<void> SkinBloc::onApplyByProductionCode(const SkinApplyByProductionCode& event, Emit& emit)
{
    const std::optional<QString>& code = event.productionCode;
    // Absent, blank and unknown codes all end in a queued SkinDefaultSelected, so this handler
    // emits no state for them.
    if (!code || code->trimmed().isEmpty()) {
        add(SkinDefaultSelected());
        co_return;
    }
    const std::optional<Skin> skin = findByProductionCode(*code);
    Logger().info(LogModule::skin, QStringLiteral("Apply skin by PC. Skin: ") + textOf(skin));
    if (!skin) {
        add(SkinDefaultSelected());
        co_return;
    }
    // Unlike onApplyById(), this stores the id, so a later load can keep the skin.
    co_await apply(*skin, true, emit);
    emit(SkinSelectedState(m_skins, *skin));
}

} // namespace sonorell
