// texture.h: the materials' diffuse and dissolve maps, as GL textures.
#ifndef VARNEL_TOOLS_VIEW_TEXTURE_H
#define VARNEL_TOOLS_VIEW_TEXTURE_H

#include "view/state.h"

// Decodes the images the scene's materials name (map_Kd, and map_d as its alpha) with
// stb_image: PNG, JPEG, TGA, BMP, PSD, GIF, HDR, PIC and binary PNM. Only materials that
// some triangles are drawn with, in a model with texture coordinates; an image pair named
// by several materials is decoded once. A file that is not a regular file or cannot be
// decoded is one warning in scene->warnings. Sets every material's look (its image,
// cover and the diffuse map's -o, -s and -clamp). Needs no GL context.
void viewReadImages(ViewScene* scene);

// Makes GL textures of the scene's images and frees their pixels. An image larger than
// GL_MAX_TEXTURE_SIZE is scaled down to it, with a warning. Needs the context.
void viewUploadImages(ViewScene* scene);

// Deletes the scene's GL textures. Needs the context.
void viewDeleteImages(ViewScene* scene);

// The GL texture of a material under the current choices, or 0.
unsigned int viewMaterialTexture(uint32_t material);

// The look of a material (a default look for a model without materials).
const ViewLook& viewMaterialLook(uint32_t material);

#endif  // VARNEL_TOOLS_VIEW_TEXTURE_H
