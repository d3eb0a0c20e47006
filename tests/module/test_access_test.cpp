// The test-access build's registry of internals: every name stands once,
// leads to its internal, and is the one the tests' typed view declares.
#include <map>
#include <set>
#include <string>

#include "host_fixture.h"

namespace {

class TestAccess : public HostTest {};

TEST_F(TestAccess, EveryNameIsRegisteredOnceFoundAndDeclaredInTheView) {
  LoadModuleIn(1);
  auto& nameAt = internals::InternalNameAt();
  EXPECT_EQ(nameAt(-1), nullptr);

  std::map<std::string, int> times;
  for (int i = 0; const char* name = nameAt(i); ++i) ++times[name];
  std::set<std::string> registered;
  for (const auto& [name, count] : times) {
    EXPECT_EQ(count, 1) << name << " is registered " << count << " times";
    EXPECT_NE(internals::Address(name.c_str()), nullptr) << name;
    registered.insert(name);
  }
  EXPECT_EQ(registered, std::set<std::string>(std::begin(internals::NAMES), std::end(internals::NAMES)));
  EXPECT_EQ(internals::Address("currentPage"), static_cast<void*>(&internals::currentPage()));
  EXPECT_EQ(internals::Address("no such internal"), nullptr);
}

}  // namespace
