#pragma once

#include <QSet>
#include <QString>

#include <concepts>
#include <optional>
#include <source_location>
#include <type_traits>

namespace sonorell {

// Where an event or state was created, for the creation lines of developer mode.
class InvocationLocationMixin {
public:
    virtual ~InvocationLocationMixin() = default;

    // Developer mode only: takes the creating code's location.
    void setInvocationLocation(const std::source_location& creator);
    // Writes the creation line, when there is a location and a line.
    void logInvocationLocation() const;
    virtual std::optional<QString> getFormattedInvocationLocationLine() const = 0;

    const std::optional<QString>& location() const { return m_location; }

    // "<function> (<file>:<line>:<column>)", the file relative to the checkout.
    static QString formatLocation(const std::source_location& location);
    // A compiled file's path relative to the checkout at `sourceRoot`, wherever that lies; a
    // relative path is taken from `buildRoot`, where the compiler ran. A path outside the
    // checkout is cut before its last "src" or "tests" folder, or kept whole.
    static QString projectRelativePath(
        const QString& file, const QString& sourceRoot, const QString& buildRoot);

protected:
    InvocationLocationMixin() = default;
    InvocationLocationMixin(const InvocationLocationMixin&) = default;
    InvocationLocationMixin& operator=(const InvocationLocationMixin&) = default;

private:
    std::optional<QString> m_location;
};

// The base of the events and states that log where they were created. The tag is "Bloc:" and the
// holder's class name; the type name is the concrete event's or state's kTypeName.
//
// The creating code's location comes in as a default argument of the concrete type's
// constructor, so each concrete event or state forwards it:
//   explicit SceneSelected(int index, std::source_location creator = std::source_location::current())
//       : SceneEvent(kTypeName, creator), index(index) {}
class SRInvocationLocation : public InvocationLocationMixin {
public:
    const QString& tag() const { return m_tag; }
    QString typeName() const { return QString::fromUtf8(m_typeName); }

    // Where an event or state was made does not make it a different value.
    friend bool operator==(const SRInvocationLocation&, const SRInvocationLocation&) { return true; }
    // ...but a concrete (final) event or state without an equality of its own must not borrow
    // the one above and equal every other: a deduplicating holder would drop real changes.
    template <typename T>
        requires(std::derived_from<T, SRInvocationLocation> && std::is_final_v<T>)
    friend bool operator==(const T&, const T&) = delete;

protected:
    SRInvocationLocation(QString tag, const char* typeName) : m_tag(std::move(tag)), m_typeName(typeName) {}
    SRInvocationLocation(const SRInvocationLocation&) = default;
    SRInvocationLocation& operator=(const SRInvocationLocation&) = default;

    // Developer mode only: takes the location and writes the creation line. Called by the
    // constructors of SRBaseEvent and SRBaseState, whose line format is only known there.
    void recordCreation(const std::source_location& creator);

    // "[<tag>] " (without an empty tag) + kind + type name + ", InvLoc: " + location.
    std::optional<QString> formatCreationLine(const QString& kind, const QSet<QString>& excluded) const;

private:
    QString m_tag;
    const char* m_typeName;
};

class SRBaseEvent : public SRInvocationLocation {
public:
    std::optional<QString> getFormattedInvocationLocationLine() const override;

    // Types whose objects write no creation line; the list only grows.
    static void addExcludedType(const QString& typeName);
    static const QSet<QString>& excludedEventsList();

protected:
    SRBaseEvent(QString tag, const char* typeName, const std::source_location& creator);
    SRBaseEvent(const SRBaseEvent&) = default;
    SRBaseEvent& operator=(const SRBaseEvent&) = default;
};

class SRBaseState : public SRInvocationLocation {
public:
    std::optional<QString> getFormattedInvocationLocationLine() const override;

    static void addExcludedType(const QString& typeName);
    static const QSet<QString>& excludedStatesList();

protected:
    SRBaseState(QString tag, const char* typeName, const std::source_location& creator);
    // For a state whose creation line shows its own fields, which are not set while this
    // constructor runs: the constructor that sets them calls recordCreation afterwards.
    struct DeferredCreationLine { };
    SRBaseState(QString tag, const char* typeName, DeferredCreationLine)
        : SRInvocationLocation(std::move(tag), typeName)
    {
    }
    SRBaseState(const SRBaseState&) = default;
    SRBaseState& operator=(const SRBaseState&) = default;
};

} // namespace sonorell
