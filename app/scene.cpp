// scene.cpp: the one scene state, the eye formula and the two console reports of the camera.

#include <cmath>
#include <cstdio>

#include "app/scene.h"

SceneState scene;

void updateEye() {
    // Sines and cosines in double precision, each coordinate rounded once when stored.
    const double r = scene.eyeR;
    const double t = scene.eyeT;
    const double p = scene.eyeP;
    scene.eyeX = static_cast<float>((std::sin(p) * std::sin(t)) * r);
    scene.eyeY = static_cast<float>(std::cos(p) * r);
    scene.eyeZ = static_cast<float>((std::sin(p) * std::cos(t)) * r);
}

void printEyeReport() {
    if (scene.printPolar) {
        std::printf("eyeR = %f, eyeT = %f, eyeP = %f\n", double(scene.eyeR), double(scene.eyeT),
                    double(scene.eyeP));
    } else {
        std::printf("eyeX = %f, eyeY = %f, eyeZ = %f\n", double(scene.eyeX), double(scene.eyeY),
                    double(scene.eyeZ));
    }
}

void printCenterReport() {
    std::printf("centerX = %f, centerY = %f, centerZ = %f\n", double(scene.centerX),
                double(scene.centerY), double(scene.centerZ));
}
