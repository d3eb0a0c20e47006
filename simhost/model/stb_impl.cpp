// The one translation unit that holds the code of Debian's stb headers,
// which the renderer uses for text (stb_truetype) and PNG files
// (stb_image_write).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
