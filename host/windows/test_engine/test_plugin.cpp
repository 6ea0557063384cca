// A test plugin library: its registration only logs itself and the registrar it was given. Built
// once per plugin with TEST_PLUGIN_REGISTER (the registration function) and TEST_PLUGIN_LABEL.
#define NUVAREL_PLUGIN_EXPORT __declspec(dllexport)
#include "nuvarel_engine_api.h"
#include "test_engine_log.h"
#include "test_registrar.h"

extern "C" void TEST_PLUGIN_REGISTER(NuvarelPluginRegistrar* registrar) {
  TestEngineLog(std::string("register ") + TEST_PLUGIN_LABEL + " via " + (registrar ? registrar->name : "(none)"));
}
