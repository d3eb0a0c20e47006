// Internals of the per-build host function table: its entries and the
// wrappers of the rows the module calls.
#include "host/function_table.h"
#include "testaccess/test_access.h"

SUNDIAL_INTERNALS(INTERNAL(HostFunctionTable), INTERNAL(HostMakeImage), INTERNAL(HostPrepareImagePixels),
                  INTERNAL(HostCopyRasterToImage), INTERNAL(HostFreeImage), INTERNAL(HostPresentFrame))
