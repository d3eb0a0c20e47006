// The benchmarks of one `make bench` run: each file registers its run under
// an order, and the program runs them all in that order.
#pragma once

namespace bench {

// Prints its figures; returns false when a target was missed.
using Run = bool (*)();

struct Registrar {
  Registrar(int order, Run run);
};

}  // namespace bench
