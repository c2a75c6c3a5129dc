#pragma once

#include <QString>

#include <utility>

namespace sonorell {

// One named parameter of a link.
class SRParameter {
public:
    SRParameter(QString key, bool required)
        : m_key(std::move(key))
        , m_required(required)
    {
    }
    virtual ~SRParameter() = default;

    const QString& key() const { return m_key; }
    const QString& value() const { return m_value; }
    bool required() const { return m_required; }
    bool isSet() const { return m_isSet; }
    // A secret value is never written out.
    virtual bool isSecret() const { return false; }

    // Stores the text and marks the parameter set.
    virtual void setValue(const QString& value);

protected:
    // Stores the text without marking the parameter set.
    void storeValue(const QString& value) { m_value = value; }

private:
    QString m_key;
    QString m_value;
    bool m_required;
    bool m_isSet = false;
};

} // namespace sonorell
