#include "app/jobs/controller.h"
