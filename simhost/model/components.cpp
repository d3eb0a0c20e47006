/*
 * Keeps one list of components, filled as registrars are constructed and walked in that order by
 * resets and frames.
 */
#include "model/components.h"

#include <vector>

#include "model/call_log.h"
#include "model/host_memory.h"

namespace sim {

namespace {
// The list is built on first use, so a registrar in another source file may run before this file's
// statics.
std::vector<HostComponent>& Components() {
  static std::vector<HostComponent> components;
  return components;
}
}  // namespace

ComponentRegistrar::ComponentRegistrar(const HostComponent& component) { Components().push_back(component); }

void ResetHost() {
  ClearHostRange();
  ClearCallLog();
  for (const HostComponent& c : Components()) c.reset();
}

void BeginFrameComponents() {
  for (const HostComponent& c : Components()) {
    if (c.beginFrame) c.beginFrame();
  }
}

void EndFrameComponents() {
  for (const HostComponent& c : Components()) {
    if (c.endFrame) c.endFrame();
  }
}

}  // namespace sim
