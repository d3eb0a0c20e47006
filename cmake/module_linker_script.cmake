# The module's linker script: the linker's own script for a DLL, with the
# module's additions (cmake/lean_module.ld) at the head of its SECTIONS, and
# the lists of static constructors and destructors aligned to their words.
#
# The linker's script starts each list (a -1 word, the entries, a 0 word)
# wherever the code before it ends. The entries are 4-aligned, so after code
# of an odd length the linker pads between the -1 and the first entry, and
# the runtime, which walks the list word by word from its start, reads
# pieces of two entries as one and calls them: the module faults before its
# entry is ever called. Which code ends last is up to the compiler and the
# runtime objects, so the alignment is stated here instead of left to luck.
#
# sundial_module_linker_script(OUT_VAR): writes the script into the build
# folder and sets OUT_VAR to its path. The linker's script is read from the
# linker the build uses, so the result follows its version.
function(sundial_module_linker_script out_var)
  find_program(SUNDIAL_LD i686-w64-mingw32-ld REQUIRED)
  execute_process(COMMAND ${SUNDIAL_LD} -m i386pe --shared --verbose
                  OUTPUT_VARIABLE verbose RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${SUNDIAL_LD} --verbose failed: cannot read the linker's script")
  endif()
  # The script stands between two lines of '=' in the linker's verbose output.
  string(REGEX MATCH "\n=+\n(.*)\n=+" script "${verbose}")
  set(script "${CMAKE_MATCH_1}")
  file(READ ${PROJECT_SOURCE_DIR}/cmake/lean_module.ld additions)

  # Each edit must find its place, or this linker's script is not the one
  # the edits were written for.
  function(edit from to)
    string(FIND "${script}" "${from}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "The linker's script has no \"${from}\": cmake/module_linker_script.cmake "
                          "does not know this linker (${SUNDIAL_LD})")
    endif()
    string(REPLACE "${from}" "${to}" edited "${script}")
    set(script "${edited}" PARENT_SCOPE)
  endfunction()
  edit("SECTIONS\n{" "SECTIONS\n{\n${additions}")
  edit("___CTOR_LIST__ = .;" ". = ALIGN(4);\n       ___CTOR_LIST__ = .;")
  edit("___DTOR_LIST__ = .;" ". = ALIGN(4);\n       ___DTOR_LIST__ = .;")

  set(path ${CMAKE_BINARY_DIR}/module.ld)
  file(CONFIGURE OUTPUT ${path} CONTENT "${script}\n" @ONLY)
  set(${out_var} ${path} PARENT_SCOPE)
endfunction()
