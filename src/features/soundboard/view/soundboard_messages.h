#pragma once

#include "features/soundboard/view/i_soundboard_messages.h"

#include <QPointer>
#include <QWidget>

namespace sonorell {

// The soundboard's errors over its screen: snack bars at the bottom of the window and a pop-up
// with the title and the text. Nothing is shown once the screen is gone.
class SoundboardMessages : public ISoundboardMessages {
public:
    explicit SoundboardMessages(QWidget* screen);

    void showSnackBar(const QString& text) override;
    void showErrorDialog(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> m_screen;
};

} // namespace sonorell
