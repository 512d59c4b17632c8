#include "lines.h"

#include <string>
