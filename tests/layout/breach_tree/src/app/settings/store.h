#pragma once

#include "store_types.h"
