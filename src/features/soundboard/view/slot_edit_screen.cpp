/*
 * Shows one slot of the edited preset above a searchable catalogue of the same kind, either
 * locations or sounds. The two factories turn a slot index into an indicator position and a panel
 * type, which then decide what is read, reported and listed. The slot part is rebuilt from the
 * edit-mode state each time that state changes, and the catalogue when the search text or the
 * universe switch changes. Neither part is updated in place: the old widgets are deleted and new
 * ones take their place in layouts that live as long as the screen.
 */
#include "features/soundboard/view/slot_edit_screen.h"

#include "common/constants/main_colors.h"
#include "common/entities/local.h"
#include "common/entities/sound.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/ornaments/gradient_linear.h"
#include "common/widgets/painters/sector_position_indicator.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/view/catalog_list.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/track.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

SlotEditScreen* SlotEditScreen::local(
    int index, std::shared_ptr<const SectorButtonContext> context, AudioPreviewBloc& preview, QWidget* parent)
{
    return new SlotEditScreen(index, index, CircleType::outer, PanelType::main,
        QStringLiteral("Select Location"), std::move(context), preview, parent);
}

SlotEditScreen* SlotEditScreen::sound(
    int index, std::shared_ptr<const SectorButtonContext> context, AudioPreviewBloc& preview, QWidget* parent)
{
    // Sound buttons 0 to 3 sit in the wheel's centre, 4 to 11 on the ring.
    const bool ring = index > 3;
    // The first argument stays the preset's own index, while the second counts within the chosen
    // ring or centre. Index 6 becomes ring sector 2, and index 2 stays centre quarter 2.
    return new SlotEditScreen(index, ring ? index - 4 : index, ring ? CircleType::outer : CircleType::inner,
        PanelType::sound, QStringLiteral("Select Sound"), std::move(context), preview, parent);
}

SlotEditScreen::SlotEditScreen(int positionIndex, int indicatorIndex, CircleType circleType,
    PanelType panelType, QString title, std::shared_ptr<const SectorButtonContext> context,
    AudioPreviewBloc& preview, QWidget* parent)
    : QWidget(parent)
    , m_positionIndex(positionIndex)
    , m_indicatorIndex(indicatorIndex)
    , m_circleType(circleType)
    , m_panelType(panelType)
    , m_title(std::move(title))
    , m_context(std::move(context))
    , m_preview(preview)
    , m_slotRow(new QHBoxLayout())
    , m_catalogArea(new QVBoxLayout())
{
    QVBoxLayout* column
        = CatalogWidgets::dialogFrame(this, QStringLiteral("slot_edit_screen"), QSize(360, 560), 12);
    QLabel* heading = CatalogWidgets::label(m_title, 20, QFont::Bold, MainColors::ultraLight, this);
    heading->setObjectName(QStringLiteral("slot_edit_title"));
    column->addWidget(heading);

    m_slotRow->setSpacing(20);
    column->addLayout(m_slotRow);
    column->addWidget(new GradientLinear(this));
    column->addWidget(
        CatalogWidgets::label(QStringLiteral("Catalog"), 20, QFont::Bold, MainColors::ultraLight, this));
    column->addWidget(CatalogWidgets::searchField(
        [this](const QString& text) {
            // Stored before the rebuild, because showCatalog reads the text from the member and
            // would otherwise filter by the previous one.
            m_searchText = text;
            showCatalog();
        },
        this));
    column->addWidget(CatalogWidgets::universeSwitchRow(*m_context->includeOtherUniverses, this));
    column->addLayout(m_catalogArea, 1);

    showCurrentSlot();
    bindState(*this, *m_context->editMode, [this](const EditModeState&) { showCurrentSlot(); });
    showCatalog();
    bindState(*this, *m_context->includeOtherUniverses, [this](const bool&) { showCatalog(); });
}

// Reads the slot's entity from the edit-mode holder, reports it if its code is new, then replaces
// the track and the indicator. An empty slot leaves code and name unset and still gets a track,
// built from the model made of the missing entity.
void SlotEditScreen::showCurrentSlot()
{
    const bool sound = m_panelType == PanelType::sound;
    TrackViewModel model;
    std::optional<QString> code;
    std::optional<QString> name;
    if (sound) {
        const auto entity = m_context->editMode->getSoundAtPositionIndex(m_positionIndex);
        model = TrackViewModel::fromSound(entity);
        if (entity) {
            code = entity->aliasProductionCode();
            name = entity->alias().aliasModel().name();
        }
    } else {
        const auto entity = m_context->editMode->getLocalAtPositionIndex(m_positionIndex);
        model = TrackViewModel::fromLocal(entity);
        if (entity) {
            code = entity->alias().aliasModel().aliasProductionCode();
            name = entity->alias().aliasModel().name();
        }
    }
    // Edit-mode states can arrive without this slot having changed, so the last code is kept and
    // repeats are not reported. The first filled slot counts as new because the member starts
    // unset. Clearing the slot does not reset it: going from A to empty and back to A reports A
    // once.
    std::optional<QString>& lastReported = sound ? m_lastReportedSoundCode : m_lastReportedLocationCode;
    if (code && code != lastReported) {
        lastReported = code;
        // The name can be dereferenced here because both branches above set it together with the
        // code.
        UsageTracker::instance().report(
            sound ? UsageEvent::SoundScreenSoundSelected : UsageEvent::LocationScreenLocationSelected,
            UsageTrackerData(*name + QStringLiteral("(APC:") + *code + QStringLiteral(")")));
    }

    // Deleting a widget also takes it out of its layout, so the row is empty again before the new
    // pair is added. On the first call both pointers are null and nothing happens.
    delete m_track;
    delete m_indicator;
    const QString shownCode = code.value_or(QStringLiteral("null"));
    const PanelType panel = m_panelType;
    const int position = m_positionIndex;
    // The deselect callback copies this pointer, the panel and the position instead of capturing
    // the screen. The holder must therefore outlive the track.
    EditModeBloc* editMode = m_context->editMode;
    m_track = new Track(
        Track::Options { .playPreviewKey = QStringLiteral("catalog_play_preview_") + shownCode,
            .deselectKey = QStringLiteral("catalog_deselect_") + shownCode,
            .viewModel = model,
            .showDeselect = true,
            .onDeselect
            = [editMode, panel, position] { editMode->add(EditModeSlotRemoved(panel, position)); },
            .previewVolume = sound ? 0.5 : 0.7,
            .showDescription = false },
        m_preview, this);
    m_track->setObjectName(QStringLiteral("current_slot_track"));
    // Must match the index range chosen by the factories: the big form takes ring positions, the
    // small one the centre's 0 to 3.
    m_indicator = m_circleType == CircleType::outer
        ? SectorPositionIndicator::big(m_indicatorIndex, model.isEmpty, this)
        : SectorPositionIndicator::small(m_indicatorIndex, model.isEmpty, this);
    // The track takes all spare width; the indicator keeps its own width and stays at the top when
    // the track is taller.
    m_slotRow->addWidget(m_track, 1);
    m_slotRow->addWidget(m_indicator, 0, Qt::AlignTop);
}

// Builds a new catalogue from the current search text and switch state, both handed over at
// construction. Whatever the old list held, such as its scroll position, goes with it.
void SlotEditScreen::showCatalog()
{
    delete m_catalog;
    const bool include = m_context->includeOtherUniverses->state();
    if (m_panelType == PanelType::sound) {
        m_catalog = new SoundCatalogList(m_context, m_preview, m_positionIndex, m_searchText, include, this);
    } else {
        m_catalog = new LocalCatalogList(m_context, m_preview, m_positionIndex, m_searchText, include, this);
    }
    m_catalogArea->addWidget(m_catalog);
    // A layout shows a child added to an already visible parent only later, through the event
    // loop; this shows it at once. During construction the screen is still hidden, and the list
    // appears together with it.
    m_catalog->show();
}

} // namespace sonorell
