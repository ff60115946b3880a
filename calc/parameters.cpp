#include "calc/parameters.h"
