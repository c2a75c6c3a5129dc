#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace sonorell {

// The file the program was opened with, if any; listeners hear when it is used up.
class IntentData : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<QString>& initialFileIntent() const { return m_initialFileIntent; }
    void setInitialFileIntent(std::optional<QString> path);
    void clearInitialFileIntent();

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_initialFileIntent;
};

} // namespace sonorell
