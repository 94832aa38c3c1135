// The debug view driven by keypad events, its text compared pixel for pixel
// with the lines it must draw, and its helpers as the next frame shows them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/commands/global_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/diagnostics/debug_pages.h"
#include "engine/diagnostics/debug_view.h"
#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/bone.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"
#include "platform/gl.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "tests/gl/gl_fixture.h"

namespace {

class DebugViewTest : public GLTest {
protected:
    // Key press counts outlive a test, so a press left unread by one test would change the page or
    // selection in the next. Reading a count is what resets it, hence the ignored results.
    void SetUp() override {
        GLTest::SetUp();
        for (int key = 96; key <= 111; ++key) KeyPressCount(key);  // forget earlier presses
    }
    // The debug helpers are entities of the scene too. Left in the list, they would add to the
    // counts that the world test expects.
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

// Queues a key down and a key up for each scancode, in order. The events only wait in SDL's queue
// here; the tests see their effect in the next TDebug::DebugEntity call. The event is reused for
// the key up, so it keeps its scancode.
void Press(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode sc : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
}

// The whole window after drawing onto black.
std::vector<unsigned char> Screen(const std::function<void()>& draw) {
    // A camera's update leaves its viewport as the scissor box, which would limit the clear and
    // let old pixels into the comparison.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    // Three bytes a pixel and no row padding, as the pack alignment of 1 ensures: 1920 bytes a
    // row, 921600 in all.
    std::vector<unsigned char> pixels(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame is read before any buffer swap, so the drawing is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Makes the reference picture by drawing the expected lines with the same Text call, so the
// comparison needs no stored image and does not depend on the look of the font.
std::vector<unsigned char> ScreenOf(const DebugLines& lines) {
    return Screen([&] {
        for (const DebugLine& l : lines) Text(l.x, l.y, l.text);
    });
}

DebugLines Join(DebugLines a, const DebugLines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Guards the picture comparisons: two black screens are equal too, so a match proves something
// only if text was drawn.
bool AnyLit(const std::vector<unsigned char>& screen) {
    for (unsigned char v : screen)
        if (v) return true;
    return false;
}

// The selection index is static and carries over from call to call, so each step starts where the
// previous one ended. Index 0 is the inspected entity, and both ends stop instead of wrapping
// round.
TEST_F(DebugViewTest, KeypadPlusAndMinusWalkTheDescendantsWithinRange) {
    // e -> a -> c, e -> b: descendants a = 1, c = 2, b = 3.
    TPivot* e = TPivot::CreatePivot(nullptr);
    TPivot* a = TPivot::CreatePivot(e);
    TPivot* c = TPivot::CreatePivot(a);
    // Created after c but numbered after it as well, because the walk goes depth first: a's child
    // c comes before a's sibling b.
    TPivot* b = TPivot::CreatePivot(e);
    e->NameEntity("e");
    for (TEntity* x : {static_cast<TEntity*>(e), static_cast<TEntity*>(a), static_cast<TEntity*>(b),
                       static_cast<TEntity*>(c)})
        x->EntityColor(10, 20, 30);

    struct Step {
        std::initializer_list<SDL_Scancode> keys;
        int index;
        TEntity* selected;
    };
    const SDL_Scancode plus = SDL_SCANCODE_KP_PLUS, minus = SDL_SCANCODE_KP_MINUS;
    const Step steps[] = {
        {{}, 0, e},
        {{plus}, 1, a},
        {{plus}, 2, c},
        {{plus, plus, plus}, 3, b},  // several presses between two calls count once
        {{plus}, 3, b},
        {{minus}, 2, c},
        {{minus, minus}, 1, a},
        {{minus}, 0, e},
        {{minus}, 0, e},
    };
    int call = 0;
    for (const Step& s : steps) {
        Press(s.keys);
        EXPECT_EQ(TDebug::DebugEntity(e, nullptr), s.selected) << "call " << call;
        EXPECT_EQ(TDebug::debug_index, s.index) << "call " << call;
        ++call;
    }
    // A descendant selected when a call began was whitened; the inspected
    // entity itself never.
    for (TEntity* x : {static_cast<TEntity*>(a), static_cast<TEntity*>(b), static_cast<TEntity*>(c)})
        EXPECT_EQ(x->brush->green, 1.0f);
    // Still the 20 given by EntityColor above, which is why the colours were set to something
    // other than white.
    EXPECT_FLOAT_EQ(e->brush->green, 20 / 255.0f);
    EXPECT_EQ(TDebug::DebugEntity(nullptr, nullptr), nullptr);

    // Page 1 of the entity itself, under the header line.
    const auto shown = Screen([&] { TDebug::DebugEntity(e, nullptr); });
    // The steps ended at index 0 and there are three descendants, hence 0/3.
    const DebugLine header{0, 0, "Entity: 0/3. Name: e. Class: Pivot"};
    EXPECT_TRUE(AnyLit(shown));
    EXPECT_TRUE(shown == ScreenOf(Join({header}, DebugPositionLines(e))));
    // One different letter in the name must be enough to make the pictures differ, which shows
    // that the comparison notices small changes in the text.
    EXPECT_FALSE(shown == ScreenOf(Join({{0, 0, "Entity: 0/3. Name: f. Class: Pivot"}}, DebugPositionLines(e))));
}

// Surface numbers start at 1 and stop at the surface count, here 3. The number is 0 when there is
// no surface to choose, as with an empty mesh or a pivot.
TEST_F(DebugViewTest, SurfaceKeysStayWithinTheMeshesSurfaces) {
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    for (int i = 0; i < 3; ++i) mesh->CreateSurface(nullptr);
    const SDL_Scancode next = SDL_SCANCODE_KP_MULTIPLY, previous = SDL_SCANCODE_KP_DIVIDE;
    struct Step {
        std::initializer_list<SDL_Scancode> keys;
        int surface;
    };
    const Step steps[] = {{{}, 1}, {{next}, 2}, {{next, next}, 3}, {{next}, 3},
                          {{previous}, 2}, {{previous}, 1}, {{previous}, 1}};
    for (const Step& s : steps) {
        Press(s.keys);
        TDebug::DebugEntity(mesh, nullptr);
        EXPECT_EQ(TDebug::debug_surface_no, s.surface);
    }
    // The inspected surfaces have no vertices, so there is nothing to copy into the highlight.
    EXPECT_EQ(TDebug::debug_highlight_surf->CountVertices(), 0);

    // No surfaces: number 0, and pages 2 and 3 say so.
    TMesh* empty = TMesh::CreateMesh(nullptr);
    empty->NameEntity("bare");
    const DebugLine header{0, 0, "Entity: 0/0. Name: bare. Class: Mesh"};
    Press({SDL_SCANCODE_KP_2});
    const auto page2 = Screen([&] { TDebug::DebugEntity(empty, nullptr); });
    EXPECT_EQ(TDebug::debug_surface_no, 0);
    EXPECT_TRUE(page2 == ScreenOf({header, {0, 40, "2. Surface Info"}, {0, 80, "No surface"}}));
    Press({SDL_SCANCODE_KP_3});
    const auto page3 = Screen([&] { TDebug::DebugEntity(empty, nullptr); });
    EXPECT_TRUE(page3 == ScreenOf(Join({header}, DebugBrushLines(empty, nullptr, 0))));

    // A pivot: number 0 and "Entity is not a mesh!".
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    // The page is kept between calls and was last set to 3, so page 2 has to be chosen again.
    Press({SDL_SCANCODE_KP_2});
    const auto not_mesh = Screen([&] { TDebug::DebugEntity(pivot, nullptr); });
    EXPECT_EQ(TDebug::debug_surface_no, 0);
    EXPECT_TRUE(not_mesh == ScreenOf({{0, 0, "Entity: 0/0. Name: . Class: Pivot"}, {0, 80, "Entity is not a mesh!"}}));
}

TEST_F(DebugViewTest, PageKeysTheHighestPressedWinsAndPageFiveIsPageFour) {
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    // The larger number is pressed first, so neither the order of the presses nor the latest one
    // can explain a result of 3.
    Press({SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_1});
    TDebug::DebugEntity(pivot, nullptr);
    EXPECT_EQ(TDebug::debug_page, 3);

    TCamera* cam = TCamera::CreateCamera(nullptr);
    // The markers and camera lines need projected points, and a camera has no matrices to project
    // with until its first update.
    RenderWorld();
    Press({SDL_SCANCODE_KP_4});
    const auto page4 = Screen([&] { TDebug::DebugEntity(pivot, cam); });
    Press({SDL_SCANCODE_KP_5});
    const auto page5 = Screen([&] { TDebug::DebugEntity(pivot, cam); });
    EXPECT_EQ(TDebug::debug_page, 5);
    EXPECT_TRUE(page5 == page4);
    const DebugLines expected = Join({{0, 0, "Entity: 0/0. Name: . Class: Pivot"}},
                                     Join(DebugMarkerLines(pivot, cam), DebugCameraLines(pivot, cam)));
    EXPECT_TRUE(page4 == ScreenOf(expected));

    // No key is pressed, so the page is still 5. Without a camera the markers are missing too, and
    // only the header, title and message remain.
    const auto no_camera = Screen([&] { TDebug::DebugEntity(pivot, nullptr); });
    EXPECT_TRUE(no_camera == ScreenOf({{0, 0, "Entity: 0/0. Name: . Class: Pivot"},
                                       {0, 40, "3. Camera Info"},
                                       {0, 80, "Camera entity not specified!"}}));
}

TEST_F(DebugViewTest, KeypadZeroHidesAndShowsTheHelpersInTheNextFrame) {
    TCamera* cam = TCamera::CreateCamera(nullptr);
    TMesh* cube = TMesh::CreateCube(nullptr);
    cube->PositionEntity(0, 0, 5, 0);
    // With no red in the cube and a full bright brush, any red at the centre must come from the
    // helpers.
    cube->EntityColor(0, 0, 255);
    cube->EntityFX(1);  // full bright: blue whatever the lights
    RenderWorld();      // bounds for the sphere

    // DebugEntity only sets the helpers up; they reach the screen through RenderWorld, so each
    // check renders a new frame first.
    auto red_at_centre = [&] {
        RenderWorld();
        return ReadPixel(320, 240).r;
    };
    TDebug::DebugEntity(cube, cam);
    EXPECT_EQ(TDebug::debug_sphere->hide, 0);
    EXPECT_EQ(TDebug::debug_highlight_mesh->hide, 0);
    EXPECT_GT(red_at_centre(), 40);  // the helpers, drawn over the cube

    Press({SDL_SCANCODE_KP_0});
    TDebug::DebugEntity(cube, cam);
    EXPECT_EQ(TDebug::debug_sphere->hide, 1);
    EXPECT_EQ(TDebug::debug_highlight_mesh->hide, 1);
    EXPECT_EQ(red_at_centre(), 0);
    TDebug::DebugEntity(cube, cam);  // no press: stays hidden
    EXPECT_EQ(TDebug::debug_sphere->hide, 1);

    Press({SDL_SCANCODE_KP_0});
    TDebug::DebugEntity(cube, cam);
    EXPECT_EQ(TDebug::debug_sphere->hide, 0);
    EXPECT_GT(red_at_centre(), 40);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(DebugViewTest, MarkersAtTheProjectedBoxCentreAndPosition) {
    TCamera* cam = TCamera::CreateCamera(nullptr);
    TMesh* cube = TMesh::CreateCube(nullptr);
    // Moves the vertices but not the entity, which separates the box centre from the position so
    // that the two markers can be told apart.
    cube->PositionMesh(2, 0, 0);
    cube->PositionEntity(0, 0, 10, 0);
    RenderWorld();

    // The position is straight ahead: window centre. The box centre is two
    // units to the right.
    const DebugLines lines = DebugMarkerLines(cube, cam);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "X");
    // At zoom 1 the half width equals the depth, so 2 units at depth 10 fall near 320 + 320 x 2 /
    // 10 = 384. The check only asks for clearly right of centre.
    EXPECT_GT(lines[0].x, 330);
    EXPECT_EQ(lines[0].y, 240);
    EXPECT_EQ(lines[1], (DebugLine{320, 240, "O"}));
    const auto shown = Screen([&] { TDebug::UpdateMarker(cube, cam); });
    EXPECT_TRUE(shown == ScreenOf(lines));
    EXPECT_TRUE(AnyLit(shown));

    // Not a mesh: only "O". On the camera's plane the projection has no
    // pixel: nothing is drawn.
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    pivot->PositionEntity(0, 0, 10, 0);
    EXPECT_EQ(DebugMarkerLines(pivot, cam), (DebugLines{{320, 240, "O"}}));
    // Dividing by a depth of 1e-20 gives an x of about 3e22, far beyond what an int can hold.
    pivot->PositionEntity(1, 0, 1e-20f, 0);
    EXPECT_TRUE(DebugMarkerLines(pivot, cam).empty());
    EXPECT_FALSE(AnyLit(Screen([&] { TDebug::UpdateMarker(pivot, cam); })));
}

TEST_F(DebugViewTest, WorldCountsByClassIncludingTheHelpers) {
    TCamera::CreateCamera(nullptr);
    TLight::CreateLight(1, nullptr);
    TLight::CreateLight(2, nullptr);
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    TMesh::CreateCube(pivot);
    TSprite::CreateSprite(nullptr);
    Ref<TBone> bone = new TBone;
    bone->class_name = "Bone";
    bone->AttachEntity(pivot);
    // A sprite counts as a mesh as well, so Meshes is 2 for the cube and the sprite, and the class
    // counts add up to 8 for 7 entities.
    const DebugLines expected = {{0, 120, "Entities: 7"}, {0, 140, "Cameras: 1"}, {0, 160, "Lights: 2"},
                                 {0, 180, "Pivots: 1"},   {0, 200, "Meshes: 2"},  {0, 220, "Sprites: 1"},
                                 {0, 240, "Bones: 1"}};
    EXPECT_EQ(DebugWorldLines(), expected);
    EXPECT_TRUE(Screen([] { TDebug::DebugWorld(); }) == ScreenOf(expected));

    // The helpers are meshes of the scene like any other.
    TDebug::DebugEntity(pivot, nullptr);
    const DebugLines after = DebugWorldLines();
    // The sphere and the highlight mesh bring 7 entities to 9 and 2 meshes to 4.
    EXPECT_EQ(after[0].text, "Entities: 9");
    EXPECT_EQ(after[4].text, "Meshes: 4");
}

}  // namespace
