#include "router.h"

void addCustomerEndpoints(Router&, Store&) {}
