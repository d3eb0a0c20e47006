// The editor's controls by the names that scripts write and that the
// window's keys hold down, each with its pad slot and host key code.
#pragma once

#include <string>

namespace sim {

// A control that has no pad slot or no key has -1 there.
struct ControlName {
  const char* name;
  int padSlot;
  int keyCode;
};
extern const ControlName CONTROL_NAMES[];
extern const int CONTROL_NAME_COUNT;

// The control of that name, in any case; null for none.
const ControlName* FindControl(const std::string& name);

}  // namespace sim
