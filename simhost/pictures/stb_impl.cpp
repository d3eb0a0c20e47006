// The one translation unit that holds the code of Debian's stb headers,
// which the renderer uses for text (stb_truetype) and png_file.cpp for PNG
// files (stb_image_write, and stb_image to read them back).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
