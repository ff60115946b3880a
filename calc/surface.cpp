#include "calc/surface.h"
