#pragma once

#include "swatch/colour.h"

#include <QString>
