#include "router.h"

void addReportEndpoints(Router&, Store&) {}
