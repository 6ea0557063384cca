# The CTest entry of the Windows host, included by the main project's tests. `make windows-host`
# (a step of `make test`) cross-builds into <build>/windows; the entry runs its test program under
# Wine. Leave it out locally with `ctest -LE wine`.
add_test(NAME windows_host
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/run_under_wine.sh ${CMAKE_BINARY_DIR}/windows)
# It runs alone: the first run of a fresh build folder makes its Wine prefix, which takes the
# processors for a while, and the window tests of both sides wait on real time.
set_tests_properties(windows_host PROPERTIES LABELS "wine;windows" TIMEOUT 300 RUN_SERIAL TRUE)
