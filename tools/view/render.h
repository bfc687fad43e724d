// render.h: drawing the model and the window.
#ifndef VARNEL_TOOLS_VIEW_RENDER_H
#define VARNEL_TOOLS_VIEW_RENDER_H

// The GL state that stays the same for the whole run: lights, depth test, background.
void viewInitGL();

// GLUT callbacks of the window.
void viewDisplay();
void viewReshape(int width, int height);

#endif  // VARNEL_TOOLS_VIEW_RENDER_H
