// Internals of the screenshot's image writers.
#include "screenshot/image_writers.h"
#include "testaccess/test_access.h"

SUNDIAL_INTERNALS(INTERNAL(WriteBmp24), INTERNAL(WriteTga32), INTERNAL(avx2Present))
