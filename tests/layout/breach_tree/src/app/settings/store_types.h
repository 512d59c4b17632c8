#pragma once

#include "presets/schema.h"
