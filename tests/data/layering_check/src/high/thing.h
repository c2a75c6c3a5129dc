#pragma once

#include "low/base.h"
#include "high/feature/view/screen.h"
