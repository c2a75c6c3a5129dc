#pragma once

#include "high/needed.h"
#include "low/base.h"
