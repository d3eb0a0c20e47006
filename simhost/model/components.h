// The simulated host is made of components, one file each: the update and
// drawing code, the input devices, the time-cycle table, the text routines...
// Each registers itself here; a new component needs no other file changed.
#pragma once

namespace sim {

struct HostComponent {
  const char* name;
  void (*reset)();       // lay code, route routines, put default data in place
  void (*beginFrame)();  // before the host's frame code runs (may be null)
  void (*endFrame)();    // after it (may be null)
};

struct ComponentRegistrar {
  explicit ComponentRegistrar(const HostComponent& component);
};

// A fresh host: the whole range zeroed, protections restored, the call log
// emptied, then every component's reset in registration order.
void ResetHost();

void BeginFrameComponents();
void EndFrameComponents();

}  // namespace sim

#define SIM_HOST_COMPONENT(ident, ...)                      \
  static const ::sim::ComponentRegistrar ident##Registrar { \
    ::sim::HostComponent { __VA_ARGS__ }                    \
  }
