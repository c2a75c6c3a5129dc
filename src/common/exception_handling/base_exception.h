#pragma once

#include <QString>
#include <QVariant>

#include <exception>
#include <optional>
#include <string>

namespace sonorell {

// Root of every exception the program raises itself. The type name is explicit because filters
// and log texts compare it exactly; the text form is what logs, dialogs and filters see.
class ExceptionBase : public std::exception {
public:
    ~ExceptionBase() override = default;

    virtual QString typeName() const = 0;
    virtual QString toString() const = 0;
    // True when this object is of the named type or derives from it.
    virtual bool isA(const QString& /*name*/) const { return false; }

    const char* what() const noexcept override;

private:
    mutable std::string m_whatCache;
};

// Declares the explicit type name and the subtype test of an exception class.
#define SR_EXCEPTION_TYPE(Name, Base)                                                              \
public:                                                                                            \
    static constexpr const char* kTypeName = #Name;                                                \
    QString typeName() const override { return QStringLiteral(#Name); }                            \
    bool isA(const QString& name) const override                                                   \
    {                                                                                              \
        return name == QLatin1String(kTypeName) || Base::isA(name);                                \
    }

// The same for a class that derives from ExceptionBase directly.
#define SR_EXCEPTION_ROOT(Name)                                                                    \
public:                                                                                            \
    static constexpr const char* kTypeName = #Name;                                                \
    QString typeName() const override { return QStringLiteral(#Name); }                            \
    bool isA(const QString& name) const override { return name == QLatin1String(kTypeName); }

// An exception of ours that renders as its type name alone.
#define SR_PLAIN_EXCEPTION_TEXT                                                                    \
    QString toString() const override { return typeName(); }

class SRException : public ExceptionBase {
public:
    explicit SRException(QString message = {}, std::optional<QVariant> data = std::nullopt,
                         bool severe = false);

    SR_EXCEPTION_ROOT(SRException)
    QString toString() const override;

    const QString& message() const { return m_message; }
    void setMessage(QString message) { m_message = std::move(message); }
    const std::optional<QVariant>& data() const { return m_data; }
    bool isSevere() const { return m_severe; }
    void setSevere(bool severe) { m_severe = severe; }

protected:
    // The SRException text alone, for subclasses that append to it.
    QString baseText() const;

private:
    QString m_message;
    std::optional<QVariant> m_data;
    bool m_severe = false;
};

// Marks an exception that carries a foreign error.
class SRExceptionWrapperMixin {
public:
    virtual ~SRExceptionWrapperMixin() = default;
    virtual std::exception_ptr wrappedError() const = 0;
    virtual QString wrappedStack() const = 0;
};

class SRWrappedException : public SRException, public SRExceptionWrapperMixin {
    SR_EXCEPTION_TYPE(SRWrappedException, SRException)

public:
    SRWrappedException(std::exception_ptr error, QString stack, QString message = {},
                       std::optional<QVariant> data = std::nullopt);

    QString toString() const override;
    std::exception_ptr wrappedError() const override { return m_error; }
    QString wrappedStack() const override { return m_stack; }

private:
    std::exception_ptr m_error;
    QString m_stack;
};

// The text form and type name of any caught error, ours or foreign.
QString errorText(const std::exception_ptr& error);
QString errorTypeName(const std::exception_ptr& error);
// Text of a data value as exception texts show it.
QString dataText(const QVariant& data);

} // namespace sonorell
