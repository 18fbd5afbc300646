// The version constants live in the header; this unit keeps it compiled on its own.
#include "surum.h"
