#pragma once

#include "swatch/colour.h"
#include "top_helpers.h"
