// texture.h: the materials' map_Kd images.
#ifndef VARNEL_TOOLS_VIEW_TEXTURE_H
#define VARNEL_TOOLS_VIEW_TEXTURE_H

// Reads the raw PPM image that each material's map_Kd names, when the model has texture
// coordinates to show it with; an image named by several materials is read once. Any
// other texture (another format, a missing file) is ignored with one warning on
// standard error. Needs no GL context.
void viewReadTextures();

// Makes GL textures of the images read, and frees their pixels. Needs the context.
void viewUploadTextures();

// The GL texture of a material, or 0.
unsigned int viewMaterialTexture(unsigned int material);

#endif  // VARNEL_TOOLS_VIEW_TEXTURE_H
