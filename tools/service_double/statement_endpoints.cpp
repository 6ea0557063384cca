#include "router.h"

void addStatementEndpoints(Router&, Store&) {}
