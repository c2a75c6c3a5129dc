#pragma once

#include "common/blocs/install/install_queue.h"
#include "features/drawer/view/dev_menu/dev_screen_frame.h"

#include <QList>

namespace sonorell {

class PresetBloc;

class TextButtonBase;

// The database browser's menu of tables, and its two maintenance actions: installing the user
// preset folder again, and deleting the database (the program ends; the next start builds a new
// one).
class DbInformationScreen : public DevScreenFrame {
    Q_OBJECT

public:
    static constexpr const char* kWheelButton = "LocSits Wheel";
    static constexpr const char* kResetTitle = "Database Reset";
    static constexpr const char* kResetText = "Are you sure you want to delete the Database ?\nThe database "
                                              "is rebuild at the next start of Sonorell.";

    // Takes the preset holder and the install queue from the scope.
    explicit DbInformationScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    const QList<TextButtonBase*>& buttons() const { return m_buttons; }
    // The viewers' table keys, by button label.
    static QString tableFor(const QString& buttonLabel);

private:
    void updateWheelButton();
    void loadUserPresets();
    void confirmReset();

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<PresetBloc> m_presets;
    std::shared_ptr<InstallQueue> m_installs;
    QList<TextButtonBase*> m_buttons;
    TextButtonBase* m_wheel = nullptr;
};

} // namespace sonorell
