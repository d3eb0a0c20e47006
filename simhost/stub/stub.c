/* The simulated host's executable. Its only job is to own the host game's
 * address range: the image sits at 0x400000 like the host's, and the zero
 * array below fills .bss up past the highest host address the module uses.
 * Wine maps its own data into that range in any process whose image does not
 * cover it, so the range cannot be allocated later.
 *
 * The host model, the tests and the drivers live in a DLL (loaded anywhere)
 * whose SimMain this stub calls. The stub's own code and data must end below
 * 0x420000, which is why it is plain C. */
#include <stdint.h>
#include <stdio.h>
#include <windows.h>

#define HOST_RANGE_BEGIN 0x420000u
#define HOST_RANGE_SIZE 0x600000u

static unsigned char hostImage[7u << 20];

typedef int(__cdecl *SimMainFn)(int argc, char **argv);

int main(int argc, char **argv) {
  uintptr_t begin = (uintptr_t)hostImage;
  uintptr_t end = begin + sizeof hostImage;
  if (begin > HOST_RANGE_BEGIN || end < HOST_RANGE_BEGIN + HOST_RANGE_SIZE) {
    fprintf(stderr, "simhost: image array at %#lx..%#lx does not cover the host range\n", (unsigned long)begin,
            (unsigned long)end);
    return 70;
  }
  DWORD old;
  if (!VirtualProtect((void *)HOST_RANGE_BEGIN, HOST_RANGE_SIZE, PAGE_EXECUTE_READWRITE, &old)) {
    fprintf(stderr, "simhost: cannot make the host range executable (error %lu)\n", GetLastError());
    return 70;
  }
  HMODULE model = LoadLibraryA(SIM_DLL);
  if (!model) {
    fprintf(stderr, "simhost: cannot load %s (error %lu)\n", SIM_DLL, GetLastError());
    return 70;
  }
  SimMainFn simMain = (SimMainFn)(void *)GetProcAddress(model, "SimMain");
  if (!simMain) {
    fprintf(stderr, "simhost: %s has no SimMain\n", SIM_DLL);
    return 70;
  }
  int rc = simMain(argc, argv);
  fflush(stdout);
  return rc;
}
