#include "router.h"

void addVoucherEndpoints(Router&, Store&) {}
