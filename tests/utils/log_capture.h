#pragma once

#include "common/utils/app_paths.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace sonorell::testing {

// Runs everything that is queued on the event loop, including what that queues in turn.
inline void drainEvents()
{
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A fresh process-wide logger writing into a temp documents folder, in or out of developer mode.
class LogCapture {
public:
    explicit LogCapture(bool developer = false)
    {
        Util::setDeveloperModeSource([developer] { return developer; });
        const QString root = m_dir.path();
        setAppDirectorySource({[root] { return root + QStringLiteral("/support"); },
                               [root] { return root + QStringLiteral("/documents"); },
                               [root] { return root + QStringLiteral("/cache"); }});
        Logger::resetForTesting();
        QCoro::waitFor(Logger::init(nullptr));
    }

    ~LogCapture()
    {
        Logger::resetForTesting();
        Util::setDeveloperModeSource({});
    }

    // The texts of the lines written so far, without time, marker and level.
    QStringList messages() const
    {
        QFile file(Logger::logPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList result;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype start = line.indexOf(QStringLiteral(": "));
            if (start >= 0) {
                result << line.mid(start + 2);
            }
        }
        return result;
    }

    QStringList messagesContaining(const QString& part) const { return messages().filter(part); }

private:
    QTemporaryDir m_dir;
};

} // namespace sonorell::testing
