#pragma once

#include "app/settings/store.h"
#include "markup/lines.h"
