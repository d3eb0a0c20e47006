/* The module's additions to the linker's own script for a DLL, put in by
   cmake/module_linker_script.cmake at the head of its SECTIONS. Two kinds
   of bytes from the C runtime's objects are dropped, since nothing in the
   module reads them:
   - the compiler's identification strings (.rdata$zzz);
   - unwind tables: no exception passes through the module. crtbegin.o's and
     crtend.o's stay, so the table crtbegin hands to a libgcc DLL that may be
     loaded in the host process is still well formed and ends with
     crtend.o's terminator. */
  /DISCARD/ :
  {
    *(.rdata$zzz)
    *(EXCLUDE_FILE(*crtbegin.o *crtend.o) .eh_frame)
  }
