// A textured cube spins under a light beside a glowing sprite, with a line of
// text over them. Escape ends the program.
#include "engine/norrix.h"
#include "platform/error.h"
#include "platform/keyboard.h"
#include "platform/window.h"

int main() {
    return RunGuarded([] {  // an engine error ends the program with its message
        InitEngineModule();
        Graphics3D(640, 480, 0, 2);  // mode 2: a window, not full screen

        TCamera* camera = CreateCamera();
        CameraClsColor(camera, 30, 40, 60);
        PositionEntity(camera, 0, 0, -4);  // +z points into the screen
        CreateLight();

        TMesh* cube = CreateCube();
        EntityTexture(cube, LoadTexture("checker.png"));
        TSprite* sprite = LoadSprite("glow.png", 2);  // flag 2: alpha from brightness
        PositionEntity(sprite, 2, 1, 0);

        const int escape = 27;  // keys are Windows virtual-key codes
        while (!KeyIsHeld(escape)) {
            TurnEntity(cube, 0.5f, 1, 0);
            RenderWorld();
            Text(10, 10, "Hello, Norrix. Escape ends.");
            PresentFrame(-1);  // paced at the window's refresh rate
        }
        return 0;
    });
}
