#pragma once

#include <memory>
#include <vector>

namespace sonorell {

// The handle to an object type's declaration, for headers that pass declarations around without
// reading them (db_schema.h has the declaration itself and the JSON library it needs).
class DbObjectSchema;
struct DbProperty;

using DbSchemaRef = std::shared_ptr<const DbObjectSchema>;
using DbSchemaList = std::vector<DbSchemaRef>;

} // namespace sonorell
