// A textured cube spins under a light beside a glowing sprite, with a line of
// text over them. Escape ends the program.
#include "engine/norrix.h"
#include "platform/error.h"
#include "platform/keyboard.h"
#include "platform/window.h"

int main() {
    return RunGuarded([] {
        InitEngineModule();
        Graphics3D(640, 480, 16, 2);

        TCamera* camera = CreateCamera();
        CameraClsColor(camera, 30, 40, 60);
        PositionEntity(camera, 0, 0, -4);
        CreateLight();

        TMesh* cube = CreateCube();
        EntityTexture(cube, LoadTexture("checker.png"));
        TSprite* sprite = LoadSprite("glow.png", 2);
        PositionEntity(sprite, 2, 1, 0);

        const int escape = 27;
        while (!KeyIsHeld(escape)) {
            TurnEntity(cube, 0.5f, 1, 0);
            RenderWorld();
            Text(10, 10, "Hello, Norrix. Escape ends.");
            PresentFrame(-1);
        }
        return 0;
    });
}
