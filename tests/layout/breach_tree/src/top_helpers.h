#pragma once

// Any part may include the headers at the top, but not what they bring in.
#include <QString>
