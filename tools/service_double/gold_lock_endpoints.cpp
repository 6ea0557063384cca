#include "router.h"

void addGoldLockEndpoints(Router&, Store&) {}
