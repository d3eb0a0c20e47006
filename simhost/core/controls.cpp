#include "controls.h"

#include <cstring>

namespace sim {

// "switch" toggles the editor with "decrease" held on the pad or "fine"
// held on the keys, and "once" makes a held increase or decrease act once
// per press.
const ControlName CONTROL_NAMES[] = {
    {"switch", 15, 1043}, {"page-back", 8, 1019}, {"page-forward", 9, 1020}, {"left", 10, 1021},
    {"right", 11, 1022},  {"increase", 14, 1017}, {"decrease", 16, 1018},    {"action", 14, 1045},
    {"coarse", 4, 1046},  {"coarse-2", -1, 1047}, {"fine", 5, 1049},         {"fine-2", -1, 1050},
    {"once", 6, 32},
};
const int CONTROL_NAME_COUNT = sizeof CONTROL_NAMES / sizeof CONTROL_NAMES[0];

const ControlName* FindControl(const std::string& name) {
  for (const ControlName& c : CONTROL_NAMES) {
    if (_stricmp(name.c_str(), c.name) == 0) return &c;
  }
  return nullptr;
}

}  // namespace sim
