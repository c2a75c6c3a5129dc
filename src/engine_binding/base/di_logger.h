#pragma once

#include <QString>

#include <functional>

namespace sonorell {

enum class DILoggerLevel { trace, debug, info, warning, error };

// "DILoggerLevel.<name>"
QString toString(DILoggerLevel level);

// The object a binding line is about, named by its explicit type name.
class DILoggerSource {
public:
    template <typename T>
        requires requires { T::kTypeName; }
    DILoggerSource(const T* object) : m_typeName(QString::fromUtf8(T::kTypeName)), m_object(object)
    {
    }
    explicit DILoggerSource(QString typeName, const void* object = nullptr)
        : m_typeName(std::move(typeName)), m_object(object)
    {
    }

    const QString& typeName() const { return m_typeName; }
    const void* object() const { return m_object; }

private:
    QString m_typeName;
    const void* m_object = nullptr;
};

// The binding's own logger: one process-wide output function, the console until the program
// hands over its log.
class DILogger {
public:
    using Output = std::function<void(const DILoggerSource& source, DILoggerLevel level, const QString& text)>;

    static DILogger& singleton();

    void log(const DILoggerSource& source, DILoggerLevel level, const QString& text) const;
    void setOutput(Output output);

    // "[C:<type name>,<level text form>]:{<text>}" as one console line.
    static void simplePrint(const DILoggerSource& source, DILoggerLevel level, const QString& text);

    // Back to the console output; tests only.
    static void resetForTesting();

private:
    DILogger();

    Output m_output;
};

} // namespace sonorell
