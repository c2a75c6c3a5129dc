#pragma once

#include <functional>

class QWidget;

namespace sonorell {

// Runs `call` once from the event loop after the widget was laid out and painted for the first
// time; never when the widget is gone by then.
void runAfterFirstFrame(QWidget* widget, std::function<void()> call);

// As runAfterFirstFrame, but a widget that is gone before the call could run, painted or not,
// reports the error "Not mounted" to the exception handler from the event loop instead.
void runAfterFirstFrameIfMounted(QWidget* widget, std::function<void()> call);

} // namespace sonorell
