#pragma once
// The application's entry routine: called by the host program with its command-line arguments.
#include <functional>

namespace nuvarel {
int run(int argc, char* argv[]);
// Everything run() does before it enters the event loop, for callers that own the QApplication
// (tests, benchmarks): localisation, the container, the session restore, then the root view.
// onShown is called with the root window once it is shown.
class Nuvarel;
void start(std::function<void(Nuvarel*)> onShown = {});
}  // namespace nuvarel
