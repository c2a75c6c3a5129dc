#pragma once

#include <qcoro/qcorotask.h>

class QObject;

namespace sonorell {

// Asks the user to accept the terms of use; the UI layer shows the dialog, so the check itself
// needs no widget.
class ITermsPrompt {
public:
    virtual ~ITermsPrompt() = default;

    // True only when the user accepted.
    virtual QCoro::Task<bool> ask(QObject* context) = 0;
};

} // namespace sonorell
