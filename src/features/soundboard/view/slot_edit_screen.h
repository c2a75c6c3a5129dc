#pragma once

#include "features/soundboard/blocs/edit_mode/edit_mode_event.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace sonorell {

class AudioPreviewBloc;
class CatalogList;
class SectorPositionIndicator;
class Track;
struct SectorButtonContext;

// The sector indicator's form: eight ring sectors or four centre quarters.
enum class CircleType { outer, inner };

// What a slot of the edited preset holds, with preview and clearing, over the catalogue of the
// slot's kind from which a tap puts another alias on the slot. Everything goes to the edit-mode
// holder; the screen stores nothing.
class SlotEditScreen : public QWidget {
    Q_OBJECT

public:
    static SlotEditScreen* local(int index, std::shared_ptr<const SectorButtonContext> context,
        AudioPreviewBloc& preview, QWidget* parent = nullptr);
    static SlotEditScreen* sound(int index, std::shared_ptr<const SectorButtonContext> context,
        AudioPreviewBloc& preview, QWidget* parent = nullptr);

    int positionIndex() const { return m_positionIndex; }
    int indicatorIndex() const { return m_indicatorIndex; }
    CircleType circleType() const { return m_circleType; }
    PanelType panelType() const { return m_panelType; }
    const QString& title() const { return m_title; }
    const QString& searchText() const { return m_searchText; }

    Track* currentTrack() const { return m_track; }
    SectorPositionIndicator* indicator() const { return m_indicator; }
    CatalogList* catalogList() const { return m_catalog; }

private:
    SlotEditScreen(int positionIndex, int indicatorIndex, CircleType circleType, PanelType panelType,
        QString title, std::shared_ptr<const SectorButtonContext> context, AudioPreviewBloc& preview,
        QWidget* parent);

    void showCurrentSlot();
    void showCatalog();

    int m_positionIndex;
    int m_indicatorIndex;
    CircleType m_circleType;
    PanelType m_panelType;
    QString m_title;
    std::shared_ptr<const SectorButtonContext> m_context;
    AudioPreviewBloc& m_preview;
    QString m_searchText;
    std::optional<QString> m_lastReportedLocationCode;
    std::optional<QString> m_lastReportedSoundCode;
    QHBoxLayout* m_slotRow;
    QVBoxLayout* m_catalogArea;
    Track* m_track = nullptr;
    SectorPositionIndicator* m_indicator = nullptr;
    CatalogList* m_catalog = nullptr;
};

} // namespace sonorell
