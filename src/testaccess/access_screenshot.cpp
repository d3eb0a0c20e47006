// Internals of the screenshot feature: its install routine, nothing in the
// module calls, and the steps of one shot.
#include "screenshot/screenshot.h"
#include "testaccess/test_access.h"

SUNDIAL_INTERNALS(INTERNAL(InstallScreenshotHooks), INTERNAL(ScreenshotHook), INTERNAL(TakeScreenshot),
                  INTERNAL(CaptureFrameBuffer), INTERNAL(printScreenLatch))
