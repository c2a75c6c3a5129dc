#pragma once

#include <functional>

class QWidget;

namespace sonorell {

// Runs `call` once from the event loop after the widget was laid out and painted for the first
// time; never when the widget is gone by then.
void runAfterFirstFrame(QWidget* widget, std::function<void()> call);

} // namespace sonorell
