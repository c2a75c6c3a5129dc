#pragma once

#include "utils/bloc/completion.h"

#include <QString>

#include <cstdint>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The alias production code of a back-end alias id from the back-end catalogue registered in the
// service locator. A catalogue without query index is refreshed once per lookup object; every
// lookup meanwhile waits for that one refresh, and a failed refresh is never tried again.
class OrrinAliasCodeLookup {
public:
    // Nothing without catalogue, without index after the refresh, or without such an alias.
    QCoro::Task<std::optional<QString>> aliasProductionCode(std::int64_t aliasId);

private:
    // Started by the first lookup that finds the catalogue without index.
    std::optional<Completion> m_refresh;
};

} // namespace sonorell
