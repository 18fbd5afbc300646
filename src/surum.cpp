#include "surum.h"
