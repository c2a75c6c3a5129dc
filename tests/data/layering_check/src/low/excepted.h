#pragma once

#include "high/needed.h"
