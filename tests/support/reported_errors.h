#pragma once

#include "support/log_capture.h"
#include "support/test_exception_handler.h"

#include <QStringList>

namespace sonorell::tests {

// A fresh exception handler and log for one test, read back as the texts of the errors that
// reached the handler, in order (the first line of each).
class ReportedErrors {
public:
    // Developer mode also writes the debug and trace lines.
    explicit ReportedErrors(bool developerMode = false)
        : capture(developerMode)
    {
    }

    QStringList texts() const { return textsIn(capture); }

    // The same from a log capture of a test's own, with any exception handler installed.
    static QStringList textsIn(const LogCapture& capture)
    {
        static const QString kTextMarker = QStringLiteral(" - Text :\n ");
        QStringList result;
        for (const QString& report : capture.messagesContaining(QStringLiteral("Error/Exception (id="))) {
            const qsizetype start = report.indexOf(kTextMarker);
            if (start < 0) {
                continue;
            }
            const qsizetype from = start + kTextMarker.size();
            result << report.mid(from, report.indexOf(QLatin1Char('\n'), from) - from);
        }
        return result;
    }

    TestExceptionHandler handler;
    InitialisedLogCapture capture;
};

} // namespace sonorell::tests
