#pragma once

#include "common/utils/uuid_value.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

namespace sonorell {

class KesaPagePlayback;

// What the playable entities share in reaching the engine.
namespace EntityEngine {

// The engine page UUID that content names; a text that is no UUID raises ArgumentError, as the
// engine could never find such a page.
QUuid pageUuid(const UuidValue& uuid);

// The playbacks' handles, each in braces, joined by ", ".
QString handlesText(const QList<std::shared_ptr<KesaPagePlayback>>& playbacks);

} // namespace EntityEngine

} // namespace sonorell
