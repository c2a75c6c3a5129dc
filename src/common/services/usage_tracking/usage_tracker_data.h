#pragma once

#include <QString>

namespace sonorell {

// The optional data of a usage event: one text.
class UsageTrackerData {
public:
    explicit UsageTrackerData(QString text = {}) : m_text(std::move(text)) {}
    virtual ~UsageTrackerData() = default;

    const QString& text() const { return m_text; }

protected:
    QString m_text;
};

// "<location> - <situation>"; both must be given.
class UsageTrackerLocSitChanged : public UsageTrackerData {
public:
    UsageTrackerLocSitChanged(const QString& location, const QString& situation);

    const QString& situation() const { return m_situation; }

private:
    QString m_situation;
};

// The name of a mood index: 0 "Dark", 1 "Medium", 2 "Bright"; any other index leaves the text empty.
class UsageTrackerDataMoodChanged : public UsageTrackerData {
public:
    explicit UsageTrackerDataMoodChanged(int mood);
};

// The usage id of the banner that was shown ("windows_info").
class UsageTrackerBanner : public UsageTrackerData {
public:
    explicit UsageTrackerBanner(QString id) : UsageTrackerData(std::move(id)) {}
};

} // namespace sonorell
