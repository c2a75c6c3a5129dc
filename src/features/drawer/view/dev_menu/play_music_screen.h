#pragma once

#include "features/drawer/utils/play_music_screen_state.h"
#include "features/drawer/view/dev_menu/dev_screen_frame.h"

#include <QAbstractButton>
#include <QList>

class QStackedWidget;
class QVBoxLayout;

namespace sonorell {

class DevMenuControlPanelContainerView;
class LoadingIndicator;

// One music of the bench's list: its name, and at the right a pause icon while it is the current
// music, a play icon otherwise.
class PlayMusicRow : public QAbstractButton {
    Q_OBJECT

public:
    PlayMusicRow(
        const QString& name, const QString& aliasProductionCode, bool playing, QWidget* parent = nullptr);

    const QString& aliasProductionCode() const { return m_code; }
    bool showsPause() const { return m_playing; }
    QSize sizeHint() const override { return { 200, 44 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    bool m_playing;
};

// The music test bench: any installed music played straight through the engine, the combat
// switch choosing the target curve, and mood and intensity moving its layer volumes.
class PlayMusicScreen : public DevScreenFrame {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Select Music";
    static constexpr const char* kCombat = "Combat";

    PlayMusicScreen(std::shared_ptr<const AppScope> scope, PlayMusicCollaborators collaborators,
        QWidget* parent = nullptr);

    // Built with its collaborators at this moment; KesaEngineNotCreatedException without engine.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    PlayMusicScreenState& state() const { return *m_state; }
    QAbstractButton* combatSwitch() const { return m_combat; }
    LoadingIndicator* loadingIndicator() const { return m_loading; }
    bool isLoadingShown() const;
    const QList<PlayMusicRow*>& rows() const { return m_rows; }
    DevMenuControlPanelContainerView* controlPanel() const { return m_panel; }

private:
    void rebuild();

    PlayMusicScreenState* m_state;
    QAbstractButton* m_combat;
    QStackedWidget* m_area;
    LoadingIndicator* m_loading;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
    QList<PlayMusicRow*> m_rows;
    DevMenuControlPanelContainerView* m_panel;
};

} // namespace sonorell
