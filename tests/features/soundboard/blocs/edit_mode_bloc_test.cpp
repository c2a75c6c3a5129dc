// Edit mode over the real preset library: an encrypted database with installed location and
// sound aliases, user preset files in a temp folder, the real universe and preset holders and the
// scene repository. The selection manager answers each select with a selected state at once, the
// dialogs answer as scripted, and the save's time limit runs on virtual time.
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"

#include "common/blocs/library_blocs_fixture.h"
#include "features/soundboard/blocs/edit_mode_doubles.h"
#include "support/qt_printers.h"
#include "support/test_exception_handler.h"
#include "support/virtual_timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

const QString kHarbour = presetId(1); // factory: three locations, one sound
const QString kTavern = presetId(2); // user: the same slots
const QString kCove = presetId(3); // user: one location

// Builds preset n with a single sound, Horn on button 2. The universe tag matches the universe the
// fixture selects, and the category tag is what differs between factory and user presets here.
PresetData slotted(
    int n, const QString& name, const QString& category, std::vector<LocalConfig> locals, int defaultButton)
{
    return PresetData({ .id = UuidValue(presetId(n)),
        .defaultLocalButtonInt = defaultButton,
        .soundPanelName = QStringLiteral("Sounds"),
        .defaultDisplayName = name,
        .locals = std::move(locals),
        .sounds = { SoundConfig(QStringLiteral("S-horn"), 2, QStringLiteral("Horn")) },
        .tags = { QStringLiteral("category=") + category, QStringLiteral("universe=Sea") } });
}

// Derives the code as installAlias does, "Bay" giving "L-bay", so that the entry resolves to the
// installed alias.
LocalConfig local(const QString& name, int button)
{
    return LocalConfig(QStringLiteral("L-") + name.toLower(), button, name);
}

// "Bay@0 Zed@3" for the entries in list order.
template <typename Config> QString slots(const std::vector<Config>& entries)
{
    QStringList texts;
    for (const Config& entry : entries) {
        texts << entry.displayName().value_or(QStringLiteral("?")) + QLatin1Char('@')
                + QString::number(entry.buttonIndex());
    }
    return texts.join(QLatin1Char(' '));
}

template <typename Typed> QStringList names(const std::vector<Typed>& aliases)
{
    QStringList result;
    for (const Typed& alias : aliases) {
        result << alias.aliasModel().name();
    }
    return result;
}

// The constructor fills the library, select() chooses a preset in both the library and the
// selection manager, and makeBloc() starts the bloc under test. Events then go through add(),
// which drains the loop, so state() and the recorded states are settled when a test reads them.
// Tests may select before or after makeBloc().
class EditModeBlocTest : public LibraryBlocsTest {
protected:
    EditModeBlocTest()
    {
        int n = 0;
        for (const QString& name : { QStringLiteral("ash"), QStringLiteral("Zed"),
                 QStringLiteral("\u00c9ire"), QStringLiteral("Bay") }) {
            installAlias(name, std::make_shared<const LocalAsset>(InstalledVariants::local(assetId(++n), n)));
        }
        for (const QString& name : { QStringLiteral("bell"), QStringLiteral("Horn") }) {
            installAlias(name, std::make_shared<const SoundAsset>(InstalledVariants::sound(assetId(++n), n)));
        }
        // Harbour goes into the database as a factory record, while Tavern and Cove are user
        // presets. Harbour and Tavern have equal slots, so the save tests differ only in the kind
        // of preset.
        storeRecord(slotted(1, QStringLiteral("Harbour"), QStringLiteral("Factory"),
            { local(QStringLiteral("Bay"), 0), local(QStringLiteral("Zed"), 3),
                local(QStringLiteral("ash"), 5) },
            3));
        addUserPreset(slotted(2, QStringLiteral("Tavern"), QStringLiteral("User"),
            { local(QStringLiteral("Bay"), 0), local(QStringLiteral("Zed"), 3),
                local(QStringLiteral("ash"), 5) },
            3));
        addUserPreset(slotted(
            3, QStringLiteral("Cove"), QStringLiteral("User"), { local(QStringLiteral("Bay"), 4) }, 4));
        selectUniverse(QStringLiteral("Sea"));
    }
    ~EditModeBlocTest() override
    {
        // Runs before any member is destroyed, while the selection manager, dialogs and timers
        // that the bloc refers to still exist.
        if (bloc) {
            bloc->close();
        }
    }

    static QString assetId(int n)
    {
        // Pads n with zeros to twelve decimal digits, so 5 ends the id with "000000000005".
        return QStringLiteral("0a000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    }

    void installAlias(const QString& name, std::shared_ptr<const AssetVariant> variant)
    {
        // The variant type decides the prefix: "Horn" as a sound becomes "S-horn", "Bay" as a
        // location "L-bay". The presets refer to aliases by these codes.
        const QString code
            = (variant->getAssetVariantType() == AssetVariantType::sound ? QStringLiteral("S-")
                                                                         : QStringLiteral("L-"))
            + name.toLower();
        // The model must be complete before the variant is moved away on the next line, because it
        // reads the variant's id.
        const AliasModel model({ .name = name,
            .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") },
            .orrinAssetVariantId = variant->orrinAssetVariantId() });
        waitForTask(aliases->create(Alias(model, std::move(variant))));
    }

    void makeBloc()
    {
        bloc = std::make_unique<EditModeBloc>(
            aliasRepository, selection, *presetBloc, dialogs, sceneRepository, timers);
        // Keeps every published state, so tests can count publications as well as read the latest
        // state.
        subscription = bloc->listen([this](const EditModeState& state) { states.push_back(state); });
        drainEvents();
    }
    // What the selection manager does for the soundboard: the library selects the preset, then the
    // soundboard gets its selected state.
    void select(const QString& id)
    {
        const Preset preset = listed(id);
        selectPreset(preset);
        selection.add(SelectionManagerSelectEvent(preset.universe(), preset, false));
        drainEvents();
        // Forgets the select made here, so whatever a test later finds in the list was asked for
        // by the bloc.
        selection.selects.clear();
    }
    void add(EditModeEvents event)
    {
        bloc->add(std::move(event));
        drainEvents();
    }
    // Needs a selected preset and edit mode switched off, because EditModeSet toggles and would
    // otherwise leave the mode.
    void editSound()
    {
        add(EditModeSet());
        add(EditModeSlotSelected::sound(1, 2)); // "bell" in place of "Horn"
        ASSERT_TRUE(state().isDirty());
    }
    const EditModeState& state() const { return bloc->state(); }

    ImmediateSelectionManager selection;
    ScriptedDialogs dialogs;
    VirtualTimers timers;
    TestExceptionHandler errors;
    // Declared after the objects it refers to, so it is destroyed before them.
    std::unique_ptr<EditModeBloc> bloc;
    BlocBase::Subscription subscription;
    std::vector<EditModeState> states;
};

TEST_F(EditModeBlocTest, CataloguesSortByCodeUnitsAndSlotsResolveThroughThem)
{
    makeBloc();
    EXPECT_EQ(names(bloc->localsCatalog()),
        (QStringList { QStringLiteral("Bay"), QStringLiteral("Zed"), QStringLiteral("ash"),
            QStringLiteral("\u00c9ire") }));
    EXPECT_EQ(names(bloc->soundsCatalog()), (QStringList { QStringLiteral("Horn"), QStringLiteral("bell") }));
    EXPECT_EQ(bloc->getLocalAtPositionIndex(3), nullptr) << "no edited preset yet";

    select(kHarbour);
    add(EditModeSet());
    const std::shared_ptr<Local> zed = bloc->getLocalAtPositionIndex(3);
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->alias().aliasModel().name(), QStringLiteral("Zed"));
    EXPECT_EQ(zed->buttonIndex(), 3);
    // A slot resolved for editing shows its alias and button but brings no playbacks along.
    EXPECT_TRUE(zed->allPlaybacks().isEmpty());
    const std::shared_ptr<Sound> horn = bloc->getSoundAtPositionIndex(2);
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->aliasProductionCode(), QStringLiteral("S-horn"));
    EXPECT_TRUE(horn->allPlaybacks().isEmpty());
    EXPECT_EQ(bloc->getLocalAtPositionIndex(1), nullptr) << "empty button";
    EXPECT_EQ(bloc->getSoundAtPositionIndex(3), nullptr) << "empty button";

    // An entry whose alias is no longer installed has nothing to show.
    waitForTask(aliasRepository->deleteAlias(QStringLiteral("L-zed")));
    // Reloads the location aliases after the deletion. The edited preset still has its entry on
    // button 3, but its code no longer matches an alias, so the lookup gives null.
    waitForTask(aliasRepository->getAllLocalAliases());
    EXPECT_EQ(bloc->getLocalAtPositionIndex(3), nullptr);
}

TEST_F(EditModeBlocTest, FollowsTheSelectionFromItsCurrentStateUntilClosed)
{
    // The selection is made before the bloc exists, so the bloc must read the manager's current
    // state and not just wait for the next change.
    select(kHarbour);
    makeBloc();
    ASSERT_TRUE(state().oldPreset.has_value());
    EXPECT_EQ(state().oldPreset->data().defaultDisplayName(), QStringLiteral("Harbour"));
    EXPECT_EQ(state().newPreset, state().oldPreset);
    EXPECT_FALSE(state().isEditMode);

    // A new selection in edit mode replaces both presets without asking and stays in edit mode.
    editSound();
    select(kTavern);
    EXPECT_TRUE(state().isEditMode);
    EXPECT_EQ(state().oldPreset->data().defaultDisplayName(), QStringLiteral("Tavern"));
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(dialogs.quitDialogs, 0);

    bloc->close();
    // After close the selection no longer reaches the bloc, so Tavern stays although Cove is now
    // selected.
    select(kCove);
    EXPECT_EQ(state().oldPreset->data().defaultDisplayName(), QStringLiteral("Tavern"));
}

TEST_F(EditModeBlocTest, LeavingAsksOnlyWithChangesAndYesDropsThem)
{
    select(kTavern);
    makeBloc();
    add(EditModeSet());
    EXPECT_TRUE(state().isEditMode);
    // The same event enters and leaves. Without changes it leaves straight away and no dialog is
    // counted.
    add(EditModeSet());
    EXPECT_FALSE(state().isEditMode);
    EXPECT_EQ(dialogs.quitDialogs, 0);

    editSound();
    // A copy of the edited preset, to show that refusing to quit keeps the edit itself and not
    // merely the mode.
    const std::optional<Preset> edited = state().newPreset;

    // With the screen gone nothing is asked and nothing changes.
    dialogs.shown = false;
    add(EditModeSet());
    EXPECT_EQ(dialogs.quitDialogs, 0);
    EXPECT_TRUE(state().isEditMode);
    dialogs.shown = true;

    dialogs.quitAnswer = false;
    add(EditModeSet());
    EXPECT_EQ(dialogs.quitDialogs, 1);
    EXPECT_TRUE(state().isEditMode);
    EXPECT_EQ(state().newPreset, edited);

    dialogs.quitAnswer = true;
    add(EditModeSet());
    EXPECT_EQ(dialogs.quitDialogs, 2);
    EXPECT_FALSE(state().isEditMode);
    EXPECT_FALSE(state().isDirty());
    // Answering yes puts the sounds back to those of the old preset, Horn in place of bell.
    EXPECT_EQ(state().newPreset->data().sounds(), state().oldPreset->data().sounds());
}

// One event applied to a freshly selected preset, with the slots, default button and dirty flag
// expected afterwards. The slot texts are UTF-8 because one name has an accent.
struct SlotCase {
    const char* name;
    QString preset;
    EditModeEvents event;
    const char* locals; // after the event, in list order
    int defaultButton;
    const char* sounds;
    bool dirty;
};

// Placing a location removes the entry on that button and appends the new one. Placing ash on 5
// therefore changes nothing, while Bay on 0 moves to the end and counts as a change, since list
// order matters. Removing a location moves the default to the entry that takes its place in the
// list, or to the first if none follows: without 3 it is 5, without 5 it is 0, without 0 it is 3.
// An emptied list keeps the old default, as Cove keeps 4. One location may hold two buttons, as
// Zed does on 3 and 7.
TEST_F(EditModeBlocTest, SlotChangesFollowTheirRules)
{
    // Harbour and Tavern: Bay@0 Zed@3 ash@5, default 3, Horn@2; Cove: Bay@4, default 4.
    const std::vector<SlotCase> cases {
        { "the location the last entry holds", kTavern, EditModeSlotSelected::main(2, 5), "Bay@0 Zed@3 ash@5",
            3, "Horn@2", false },
        { "the location the first entry holds", kTavern, EditModeSlotSelected::main(0, 0),
            "Zed@3 ash@5 Bay@0", 3, "Horn@2", true },
        { "another location on a held button", kTavern, EditModeSlotSelected::main(3, 3),
            "Bay@0 ash@5 \u00c9ire@3", 3, "Horn@2", true },
        { "a location on an empty button", kTavern, EditModeSlotSelected::main(1, 7),
            "Bay@0 Zed@3 ash@5 Zed@7", 3, "Horn@2", true },
        { "a sound on a held button", kTavern, EditModeSlotSelected::sound(1, 2), "Bay@0 Zed@3 ash@5", 3,
            "bell@2", true },
        { "removing the middle location", kTavern, EditModeSlotRemoved(PanelType::main, 3), "Bay@0 ash@5", 5,
            "Horn@2", true },
        { "removing the last location", kTavern, EditModeSlotRemoved(PanelType::main, 5), "Bay@0 Zed@3", 0,
            "Horn@2", true },
        { "removing the first location", kTavern, EditModeSlotRemoved(PanelType::main, 0), "Zed@3 ash@5", 3,
            "Horn@2", true },
        { "removing an empty location slot", kTavern, EditModeSlotRemoved(PanelType::main, 1),
            "Bay@0 Zed@3 ash@5", 3, "Horn@2", false },
        { "removing the only location", kCove, EditModeSlotRemoved(PanelType::main, 4), "", 4, "Horn@2",
            true },
        { "removing an empty sound slot", kTavern, EditModeSlotRemoved(PanelType::sound, 9),
            "Bay@0 Zed@3 ash@5", 3, "Horn@2", false },
        { "removing a sound", kTavern, EditModeSlotRemoved(PanelType::sound, 2), "Bay@0 Zed@3 ash@5", 3, "",
            true },
    };
    makeBloc();
    // The closing EditModeSet of each case asks whenever the case left a change, and only a yes
    // lets the loop go on outside edit mode.
    dialogs.quitAnswer = true;
    for (const SlotCase& slotCase : cases) {
        SCOPED_TRACE(slotCase.name);
        select(slotCase.preset);
        // Toggles edit mode on, which relies on the previous case having left it.
        add(EditModeSet());
        add(slotCase.event);
        ASSERT_TRUE(state().newPreset.has_value());
        EXPECT_EQ(slots(state().newPreset->data().locals()), QString::fromUtf8(slotCase.locals));
        EXPECT_EQ(state().newPreset->data().defaultLocalButtonInt(), slotCase.defaultButton);
        EXPECT_EQ(slots(state().newPreset->data().sounds()), QString::fromUtf8(slotCase.sounds));
        EXPECT_EQ(state().isDirty(), slotCase.dirty);
        // Removing from an empty slot is no error either: the preset stays as it was and no
        // message appears.
        EXPECT_FALSE(state().errorMsg.has_value());
        add(EditModeSet()); // leaves, dropping any change
        EXPECT_FALSE(state().isEditMode);
        EXPECT_FALSE(state().isDirty());
    }
}

TEST_F(EditModeBlocTest, AnUndoneEditLeavesAPresetWithStoredScenesClean)
{
    // The scene holder reads copies of the stored scenes; equal copies must not count as a change.
    addUserPreset(slotted(4, QStringLiteral("Wreck"), QStringLiteral("User"), { local(QStringLiteral("Bay"), 0) }, 0)
                      .copyWith({ .scenes = std::vector { scene(1, QStringLiteral("Storm")) } }));
    select(presetId(4));
    // Loads the preset's scenes into the scene repository before the bloc starts, so that edits
    // take their scenes from there.
    waitForTask(sceneRepository->load(listed(presetId(4))));
    makeBloc();
    add(EditModeSet());
    add(EditModeSlotSelected::sound(1, 2)); // "bell" in place of "Horn"
    EXPECT_TRUE(state().isDirty());
    // Horn is the only sound, so putting it back restores the same list in the same order, and the
    // preset equals the old one again.
    add(EditModeSlotSelected::sound(0, 2)); // "Horn" again
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(sceneNames(state().newPreset->scenes()), QStringList { QStringLiteral("Storm") });
}

TEST_F(EditModeBlocTest, RenamesSkinsAndScenesChangeTheEditedPreset)
{
    select(kTavern);
    makeBloc();
    add(EditModeSet());

    add(EditModeSoundPanelRenamed(QStringLiteral("Crowd")));
    EXPECT_EQ(state().newPreset->data().soundPanelName(), QStringLiteral("Crowd"));

    // Scenes made while editing go along with the next change.
    waitForTask(sceneRepository->load(listed(kTavern)));
    // The new scene lives only in the scene repository until the sound slot is removed below,
    // which brings it into the edited preset.
    waitForTask(sceneRepository->create(scene(1, QStringLiteral("Storm"))));
    add(EditModeSlotRemoved(PanelType::sound, 2));
    EXPECT_EQ(sceneNames(state().newPreset->scenes()), QStringList { QStringLiteral("Storm") });

    // The skin's own code is "SKN-x", unlike the one in its tags. The expected "SKN-NIGHT" shows
    // that the code is read from the tags.
    const auto skin = [](QStringList tags) {
        return Skin({ .aliasProductionCode = QStringLiteral("SKN-x"), .tags = std::move(tags) });
    };
    add(EditModeSkinSelected(skin({ QStringLiteral("aliasProductionCode=SKN-NIGHT") })));
    EXPECT_EQ(state().newPreset->data().skinAliasProductionCode(), QStringLiteral("SKN-NIGHT"));
    // No skin, or one without tags, leaves the code; tags without the code clear it.
    add(EditModeSkinSelected(std::nullopt));
    add(EditModeSkinSelected(skin({})));
    EXPECT_EQ(state().newPreset->data().skinAliasProductionCode(), QStringLiteral("SKN-NIGHT"));
    // These tags are not empty but name no code, which clears the stored one, unlike the skin
    // without tags above.
    add(EditModeSkinSelected(skin({ QStringLiteral("universe=Sea") })));
    EXPECT_EQ(state().newPreset->data().skinAliasProductionCode(), QString());
}

TEST_F(EditModeBlocTest, AFailureBecomesTheMessageOnceAndKeepsTheRest)
{
    select(kTavern);
    makeBloc();
    editSound();
    // A copy, not a reference, because state() changes with the next event.
    const EditModeState before = state();
    const std::size_t published = states.size();

    // Valid location indices run from 0 to 3, so 4 is the first one past the end.
    add(EditModeSlotSelected::main(4, 1)); // four locations in the catalogue
    ASSERT_TRUE(state().errorMsg.has_value());
    EXPECT_TRUE(state().errorMsg->contains(QStringLiteral("Catalogue index 4")))
        << state().errorMsg->toStdString();
    // The failed event leaves the edited preset and edit mode alone, and only the message is new.
    EXPECT_EQ(state().newPreset, before.newPreset);
    EXPECT_TRUE(state().isEditMode);
    EXPECT_EQ(states.size(), published + 1);

    add(EditModeSlotSelected::main(4, 1));
    // The repeated failure yields the same message and so an equal state, which keeps the count
    // where it was.
    EXPECT_EQ(states.size(), published + 1) << "an equal state is not published again";

    // A negative index is refused in the same way. Its different text makes a different state, so
    // this one is published.
    add(EditModeSlotSelected::sound(-1, 0));
    EXPECT_TRUE(state().errorMsg->contains(QStringLiteral("Catalogue index -1")));
    EXPECT_EQ(states.size(), published + 2);

    // The message stays until another replaces it.
    add(EditModeSoundPanelRenamed(QStringLiteral("Crowd")));
    // The rename succeeds, but a successful change does not clear the message.
    EXPECT_TRUE(state().errorMsg->contains(QStringLiteral("Catalogue index -1")));
}

TEST_F(EditModeBlocTest, AFactoryPresetIsSavedAsACopyStartingFromItsDefaults)
{
    select(kHarbour);
    makeBloc();
    editSound();

    dialogs.saveAnswer = SaveChoice::saveAs;
    // The save dialog comes first, with the preset marked as factory. Choosing "save as" opens a
    // second dialog that proposes the plain name and is handed the edit bloc and the preset bloc.
    add(EditModeSavePressed());
    EXPECT_EQ(dialogs.saveDialogs, QStringList { QStringLiteral("Harbour (factory)") });
    EXPECT_EQ(dialogs.saveAsDialogs, QStringList { QStringLiteral("Harbour") });
    EXPECT_EQ(dialogs.saveAsHolder, bloc.get());
    EXPECT_EQ(dialogs.saveAsPresets, presetBloc.get());
    EXPECT_TRUE(state().isEditMode) << "until the save-as dialog answers";

    // The test stands in for the save-as dialog and sends the name the user would have typed.
    add(EditModeNewPresetSaved(QStringLiteral("Harbour #2")));
    ASSERT_EQ(selection.selects.size(), 1U);
    const Preset copy = selection.selects[0].preset;
    // The copy is a different preset, so the play state is not kept. Saving over the same preset
    // does keep it.
    EXPECT_FALSE(selection.selects[0].keepSnapshot);
    EXPECT_EQ(copy.data().defaultDisplayName(), QStringLiteral("Harbour #2"));
    // The copy has an id of its own, so the factory record cannot be overwritten by it.
    EXPECT_NE(copy.data().uuid().uuid(), kHarbour);
    EXPECT_FALSE(copy.isFactory());
    EXPECT_EQ(slots(copy.data().sounds()), QStringLiteral("bell@2"));
    EXPECT_FALSE(state().isEditMode);
    // The new selection has come back through the selection manager.
    EXPECT_EQ(state().oldPreset, copy);
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(
        log.lines().filter(QStringLiteral("W: [Edit] create copy of edited preset:Harbour #2")).size(), 1);
    ASSERT_TRUE(record(kHarbour).has_value());
    EXPECT_EQ(slots(record(kHarbour)->sounds()), QStringLiteral("Horn@2")) << "the factory preset stays";
}

TEST_F(EditModeBlocTest, SavingOverAUserPresetSelectsItAgainKeepingThePlayState)
{
    select(kTavern);
    makeBloc();
    editSound();
    // Records what the library itself publishes, to show in which order the old and the new
    // content arrived during the save.
    std::vector<Preset> selectedInLibrary;
    const BlocBase::Subscription library = presetBloc->listen([&](const PresetStates& presetState) {
        if (const auto* selected = std::get_if<PresetSelectedState>(&presetState)) {
            selectedInLibrary.push_back(selected->preset);
        }
    });

    dialogs.saveAnswer = SaveChoice::save;
    add(EditModeSavePressed());
    EXPECT_EQ(dialogs.saveDialogs, QStringList { QStringLiteral("Tavern") });
    ASSERT_EQ(selection.selects.size(), 1U);
    const Preset saved = selection.selects[0].preset;
    EXPECT_TRUE(selection.selects[0].keepSnapshot);
    EXPECT_EQ(saved.data().uuid().uuid(), kTavern);
    EXPECT_EQ(saved.data().defaultDisplayName(), QStringLiteral("Tavern"));
    // The bloc must wait for a selected state with the saved content. Taking the first one with
    // the right name would have selected Horn again.
    EXPECT_EQ(slots(saved.data().sounds()), QStringLiteral("bell@2")) << "not the preset as it was before";
    // The library's reload showed the old content under the same name first; it did not count.
    ASSERT_FALSE(selectedInLibrary.empty());
    EXPECT_EQ(slots(selectedInLibrary.front().data().sounds()), QStringLiteral("Horn@2"));
    EXPECT_FALSE(state().isEditMode);
    EXPECT_FALSE(state().isDirty());
    // Checks the stored user file as well, so the edit is on disk and not only in the selection.
    EXPECT_EQ(slots(file(kTavern)->sounds()), QStringLiteral("bell@2"));
}

TEST_F(EditModeBlocTest, ARefusedSaveGivesUpAfterTenSecondsKeepingTheEdits)
{
    select(kHarbour);
    makeBloc();
    editSound();
    const std::optional<Preset> edited = state().newPreset;

    // A save over the factory preset is refused by the preset service.
    dialogs.saveAnswer = SaveChoice::save;
    add(EditModeSavePressed());
    // The library reloads its list meanwhile: a selected state of "Harbour" that follows no change.
    addUserPreset(slotted(4, QStringLiteral("Dock"), QStringLiteral("User"), {}, 0));
    drainEvents();
    // One millisecond short of the limit nothing may have happened yet. The next step completes
    // the 10,000 ms and brings the message.
    timers.advance(9'999ms);
    drainEvents();
    EXPECT_TRUE(selection.selects.empty());
    EXPECT_FALSE(state().errorMsg.has_value());

    timers.advance(1ms);
    drainEvents();
    EXPECT_TRUE(selection.selects.empty());
    EXPECT_EQ(state().errorMsg, QStringLiteral("The preset could not be saved."));
    EXPECT_TRUE(state().isEditMode);
    // Giving up keeps the edited preset and edit mode, so the user can try again without losing
    // the changes.
    EXPECT_EQ(state().newPreset, edited);
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("OverwriteFactoryPresetException")).isEmpty());

    // The same holds for a save as a new preset over a factory preset.
    add(EditModeSoundPanelRenamed(QStringLiteral("Crowd")));
    // The second argument names the preset to write over, here the factory one, so this save is
    // refused as well.
    add(EditModeNewPresetSaved(QStringLiteral("Harbour"), listed(kHarbour)));
    timers.advance(10s);
    drainEvents();
    EXPECT_TRUE(selection.selects.empty());
    EXPECT_TRUE(state().isEditMode);
    // The rename made after the first refusal survives the second one too.
    EXPECT_EQ(state().newPreset->data().soundPanelName(), QStringLiteral("Crowd"));
}

TEST_F(EditModeBlocTest, SavingWithoutAnEditedPresetOnlyWarns)
{
    makeBloc();
    // Nothing has been selected, so there is no edited preset to copy. The event ends at the
    // warning, before the copy is logged or anything is selected.
    add(EditModeNewPresetSaved(QStringLiteral("Nothing")));
    EXPECT_EQ(log.lines().filter(QStringLiteral("W: [Edit] no new preset")).size(), 1);
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("create copy of edited preset:")).isEmpty());
    EXPECT_TRUE(selection.selects.empty());
}

} // namespace
} // namespace sonorell::tests
