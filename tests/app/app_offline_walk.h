#pragma once

// The whole program driven as a person drives it: waiting for shown buttons and texts in any of
// the program's windows and clicking them, while the program's virtual time runs on (the home
// page waits a few seconds for the banner before the universe start-up form).

#include "app_program_fixture.h"

#include "common/widgets/buttons/text_button_base.h"
#include "features/drawer/view/universe/universe_screen.h"
#include "platform/i_connectivity.h"
#include "support/offscreen_render.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QApplication>
#include <QLabel>

#include <chrono>
#include <functional>
#include <string>

namespace sonorell::tests {

class NoNetwork final : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        co_return QList<ConnectivityResult> { ConnectivityResult::none };
    }
};

// The shown label button with this text in the program's windows; the last made, which lies on
// top, when there are several.
inline TextButtonBase* shownButton(const QString& text)
{
    TextButtonBase* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (TextButtonBase* button : top->findChildren<TextButtonBase*>()) {
            if (button->isVisible() && button->label().compare(text, Qt::CaseInsensitive) == 0) {
                found = button;
            }
        }
    }
    return found;
}

// The texts of every shown button and label, for a failure's message.
inline std::string shownTexts()
{
    QStringList texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const TextButtonBase* button : top->findChildren<TextButtonBase*>()) {
            if (button->isVisible()) {
                texts << QStringLiteral("[") + button->label() + QStringLiteral("]");
            }
        }
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                texts << label->text();
            }
        }
    }
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// A shown label holding this text.
inline bool showsText(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(text)) {
                return true;
            }
        }
    }
    return false;
}

class AppOfflineWalk : public AppProgramFixture {
public:
    // The universe screen remembers its recovery for the process; each test is a new start.
    AppOfflineWalk() { UniverseScreen::resetRunFlags(); }
    ~AppOfflineWalk() override { UniverseScreen::resetRunFlags(); }

protected:
    // Runs the program until `done`, moving its virtual time on by a tenth of a second a turn
    // and noting the locations shown on the way.
    bool runUntil(const std::function<bool()>& done)
    {
        return harness().runUntil([this, &done] {
            noteShownPath();
            if (done()) {
                return true;
            }
            harness().advance(std::chrono::milliseconds(100));
            return false;
        });
    }

    // Waits for the shown button, then clicks it.
    bool click(const QString& text)
    {
        if (!runUntil([&text] { return shownButton(text) != nullptr; })) {
            return false;
        }
        tap(shownButton(text));
        harness().settle();
        return true;
    }

    void noteShownPath()
    {
        if (!shownPath().isEmpty() && (seenPaths.isEmpty() || seenPaths.last() != shownPath())) {
            seenPaths << shownPath();
        }
    }

    QStringList seenPaths;
};

} // namespace sonorell::tests
