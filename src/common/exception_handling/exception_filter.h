#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace sonorell {

struct SRExceptionFilterData {
    // Matches the exact type only; a subtype does not match.
    std::optional<QString> exceptionType;
    // Searched anywhere in the error's text, case-sensitive, "." not matching line ends.
    std::optional<QString> text;
    // Applies only while this answers true (e.g. in developer mode); always when unset.
    std::function<bool()> enabled;
};

class SRExceptionFilter {
public:
    void add(SRExceptionFilterData data) { m_entries << std::move(data); }
    bool isFiltered(const std::exception_ptr& error) const;

private:
    QList<SRExceptionFilterData> m_entries;
};

} // namespace sonorell
