#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The keyword filter of the logger, read from the shipped "assets/config/logger.yaml".
class KesaLoggerConfig {
public:
    QCoro::Task<void> init();
    // Reads the keywords from YAML text; anything unreadable leaves the list empty.
    void loadFromYaml(const QString& yamlText);

    bool hasToLog(const QString& text) const;

    const QStringList& keywords() const { return m_keywords; }

private:
    QStringList m_keywords;
};

} // namespace sonorell
