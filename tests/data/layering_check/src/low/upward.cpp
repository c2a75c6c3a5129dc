#include "low/base.h"

#include "high/thing.h"
#include "generated_config.h"

#include <QString>
