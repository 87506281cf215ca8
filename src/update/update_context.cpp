#include "update/update_context.h"
