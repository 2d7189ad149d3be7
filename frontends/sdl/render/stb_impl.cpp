// The one translation unit that holds the stb image, image-writing and font
// implementations for the whole front end.
// Only the PNG decoder is built: see image_decode.h for why.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
