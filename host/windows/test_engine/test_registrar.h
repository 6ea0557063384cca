// The test engine's plugin registrar, which the test plugins read their registrar name from.
#pragma once

struct NuvarelPluginRegistrar {
  char name[64];
};
