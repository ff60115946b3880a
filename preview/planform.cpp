#include "preview/planform.h"
