#include "preview/canvas.h"
