#include "app/status.h"
