#include "router.h"

void addVatEndpoints(Router&, Store&) {}
