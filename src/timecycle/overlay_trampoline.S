/* The overlay trampoline: the host's drawing path jumps here from the five
   bytes it used to run as its own instruction. It is never called, so it
   returns by jumping back into the host's code, and the host's code must find
   every general register and the flags as it left them. i686 Windows C names
   carry a leading underscore. */

    .text
    .globl _OverlayTrampoline
    .def _OverlayTrampoline; .scl 2; .type 32; .endef
    .p2align 4
_OverlayTrampoline:
    pushfl                          /* the test of editorActive changes the flags */
    cmpb $0, _editorActive
    jne 1f
    popfl
    jmp *_overlayHostStep           /* editor off: the host's own instruction runs */

1:  pushal                          /* the host's values stay in eax, ecx and edx too */
    movl %esp, %ebp
    andl $-16, %esp                 /* the host gives no 16-byte alignment; the module's code assumes it */
    cld                             /* the draw routine expects the direction flag clear */
    call _EditorOverlayDraw
    movl %ebp, %esp                 /* ebp is kept by the draw routine */
    popal
    popfl
    jmp *_overlayHostResume         /* past the host's instruction the overlay replaces */
