// A small test harness for the cross-built test program (no test library is built for Windows on
// Debian): cases register themselves, checks record failures with their place, and the program
// prints one summary line.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

using TestFunction = void (*)();
bool Register(const char* name, TestFunction function);
void Fail(const char* file, int line, const std::string& what);

// The quotes make an empty string or a space at the end visible in a failure message.
inline std::string Show(const std::string& value) { return "\"" + value + "\""; }
std::string Show(const std::wstring& value);
inline std::string Show(const char* value) { return Show(std::string(value)); }
inline std::string Show(const wchar_t* value) { return Show(std::wstring(value)); }
// Without this overload the general template would print 1 and 0.
inline std::string Show(bool value) { return value ? "true" : "false"; }
// Elements go through Show themselves, so a vector holding a b and an empty string reads ["a b",
// ""].
template <typename T>
std::string Show(const std::vector<T>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    text += (i ? ", " : "") + Show(values[i]);
  }
  return text + "]";
}
template <typename T>
std::string Show(const std::optional<T>& value) {
  return value ? Show(*value) : std::string("none");
}
// Fallback for whatever the overloads above don't take. The type needs an operator<<; values
// without one, such as RECT, are compared with CHECK instead.
template <typename T>
std::string Show(const T& value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace harness

// Declares the function, registers it through the initialiser of a static, which runs before main,
// and then opens the definition, so the braces after the macro become the body. The name must be a
// valid identifier, used once per source file.
#define HOST_TEST(name)                                                      \
  static void name();                                                        \
  [[maybe_unused]] static const bool name##_registered = harness::Register(#name, name); \
  static void name()

// Records the failure and lets the case go on. The do-while makes the macro a single statement, so
// it also works in an if without braces.
#define CHECK(condition)                                       \
  do {                                                         \
    if (!(condition)) harness::Fail(__FILE__, __LINE__, #condition); \
  } while (0)

// Each operand is evaluated once and bound to a reference, so a call with side effects doesn't run
// again when its value is printed.
#define CHECK_EQ(actual, expected)                                                                     \
  do {                                                                                                 \
    const auto& actual_ = (actual);                                                                    \
    const auto& expected_ = (expected);                                                                \
    if (!(actual_ == expected_))                                                                       \
      harness::Fail(__FILE__, __LINE__,                                                                \
                    std::string(#actual " is ") + harness::Show(actual_) + ", expected " + harness::Show(expected_)); \
  } while (0)

// Ends the current case when a check that later steps rely on fails.
#define REQUIRE(condition)                                     \
  do {                                                         \
    if (!(condition)) {                                        \
      harness::Fail(__FILE__, __LINE__, #condition);           \
      return;                                                  \
    }                                                          \
  } while (0)
