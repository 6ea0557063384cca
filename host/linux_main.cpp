// The Linux program: hands its arguments to the application's entry routine.
#include "main.h"

int main(int argc, char* argv[]) { return nuvarel::run(argc, argv); }
