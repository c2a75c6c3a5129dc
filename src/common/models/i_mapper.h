#pragma once

#include <QString>

namespace sonorell {

// Converts between a model (A) and its schema class (B). Mappers keep no state beyond the mappers
// of embedded parts, never touch the database, and serve any number of calls.
template <typename A, typename B>
class IMapper {
public:
    virtual ~IMapper() = default;
    virtual A mapToA(const B& schema) const = 0;
    virtual B mapToB(const A& model) const = 0;
};

// Ids that are UUIDs compare as lower-case text everywhere; stored ones are taken as they are
// otherwise, since private content ids ("...-p") are no valid UUIDs.
inline QString idFromStored(const QString& stored) { return stored.toLower(); }

} // namespace sonorell
