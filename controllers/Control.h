#pragma once

// The unit Control: the controller components.
#include "controllers/CustControler.h"
#include "controllers/PIDControler.h"
#include "controllers/PointControlers.h"
