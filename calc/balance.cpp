#include "calc/balance.h"
