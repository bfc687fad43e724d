// controls.h: the viewer's mouse and keys.
#ifndef VARNEL_TOOLS_VIEW_CONTROLS_H
#define VARNEL_TOOLS_VIEW_CONTROLS_H

// GLUT callbacks of the window.
void viewKeyboard(unsigned char key, int x, int y);
void viewMouse(int button, int state, int x, int y);
void viewMotion(int x, int y);

#endif  // VARNEL_TOOLS_VIEW_CONTROLS_H
