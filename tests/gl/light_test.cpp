// Lights against real OpenGL state: what each type sends, the numbering of
// the eight OpenGL lights across frames, creation limits, copies and frees.
#include <gtest/gtest.h>

#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"

namespace {

class LightTest : public GLTest {
protected:
    void TearDown() override {
        TEntity::FreeEntities(*TEntity::entity_list);
        ASSERT_EQ(TLight::light_count, 0);
    }
};

// What rendering does before it draws through a camera: the camera's set-up,
// then every light in list order.
void LightPass(TCamera* cam) {
    cam->Update();
    for (TLight* light : *TLight::light_list) light->Update();
}

struct GLLight {
    float position[4], diffuse[4], specular[4], direction[3];
    float cutoff, exponent, constant, linear;
    bool enabled;
};

GLLight Read(int number) {
    const GLenum id = GL_LIGHT0 + number;
    GLLight l{};
    glGetLightfv(id, GL_POSITION, l.position);
    glGetLightfv(id, GL_DIFFUSE, l.diffuse);
    glGetLightfv(id, GL_SPECULAR, l.specular);
    glGetLightfv(id, GL_SPOT_DIRECTION, l.direction);
    glGetLightfv(id, GL_SPOT_CUTOFF, &l.cutoff);
    glGetLightfv(id, GL_SPOT_EXPONENT, &l.exponent);
    glGetLightfv(id, GL_CONSTANT_ATTENUATION, &l.constant);
    glGetLightfv(id, GL_LINEAR_ATTENUATION, &l.linear);
    l.enabled = glIsEnabled(id);
    return l;
}

TEST_F(LightTest, EachTypeSendsItsValuesUnderTheCameraView) {
    TCamera* cam = CreateCamera();
    PositionEntity(cam, 0, 0, -5);
    TLight* sun = CreateLight(1);
    TLight* bulb = CreateLight(2);
    TLight* spot = CreateLight(3);
    EXPECT_EQ(CreateLight(0)->light_type, 0);  // behaves as directional
    PositionEntity(sun, 7, 7, 7);    // a direction has no place
    PositionEntity(bulb, 1, 2, 3);
    LightColor(bulb, 255, 128, 0);
    LightRange(bulb, 100);
    PositionEntity(spot, 0, 4, 0);
    RotateEntity(spot, 90, 0, 0);  // pitched down
    LightConeAngles(spot, 30, 90);
    LightRange(spot, 4);
    EXPECT_FLOAT_EQ(bulb->range, 0.01f);
    EXPECT_FLOAT_EQ(spot->inner_ang, 15);
    EXPECT_FLOAT_EQ(spot->outer_ang, 45);
    LightPass(cam);

    struct Expect {
        float position[4];
        float cutoff;
        float constant, linear;
    };
    // Eye space: the camera sits 5 units back along user z, OpenGL z is
    // negated. Directional lights point at their source: (0, 0, 1, 0) is a
    // light shining along user +z. Attenuation (-1: not checked) plays no
    // part for them.
    const Expect expected[4] = {
        {{0, 0, 1, 0}, 180, -1, -1},
        {{1, 2, -8, 1}, 180, 0, 0.01f},
        {{0, 4, -5, 1}, 45, 0, 0.25f},
        {{0, 0, 1, 0}, 180, -1, -1},
    };
    for (int n = 0; n < 4; ++n) {
        const GLLight l = Read(n);
        EXPECT_TRUE(l.enabled) << n;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(l.position[i], expected[n].position[i], 1e-5) << n << " " << i;
            EXPECT_FLOAT_EQ(l.specular[i], 1) << n;
        }
        EXPECT_FLOAT_EQ(l.cutoff, expected[n].cutoff) << n;
        if (expected[n].constant < 0) continue;
        EXPECT_FLOAT_EQ(l.constant, expected[n].constant) << n;
        EXPECT_FLOAT_EQ(l.linear, expected[n].linear) << n;
    }
    const GLLight b = Read(1);
    EXPECT_FLOAT_EQ(b.diffuse[0], 1);
    EXPECT_NEAR(b.diffuse[1], 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(b.diffuse[2], 0);
    EXPECT_FLOAT_EQ(b.diffuse[3], 1);
    const GLLight s = Read(2);
    EXPECT_FLOAT_EQ(s.exponent, 10);
    EXPECT_NEAR(s.direction[0], 0, 1e-5);  // straight down
    EXPECT_NEAR(s.direction[1], -1, 1e-5);
    EXPECT_NEAR(s.direction[2], 0, 1e-5);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(LightTest, EightLightsAtMost) {
    std::vector<TLight*> lights;
    for (int i = 0; i < 8; ++i) lights.push_back(CreateLight(2));
    EXPECT_EQ(TLight::light_count, 8);
    EXPECT_EQ(CreateLight(1), nullptr);
    EXPECT_EQ(CopyEntity(lights[0], nullptr), nullptr);
    EXPECT_EQ(TLight::light_count, 8);
    EXPECT_EQ(TLight::light_list->Count(), 8);

    // A second free of the same light gives nothing back.
    Ref<TLight> keep(lights[3]);
    FreeEntity(lights[3]);
    EXPECT_EQ(TLight::light_count, 7);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT7));
    FreeEntity(lights[3]);
    EXPECT_EQ(TLight::light_count, 7);
    EXPECT_NE(CreateLight(1), nullptr);
    EXPECT_EQ(CreateLight(1), nullptr);
    EXPECT_EQ(TLight::light_count, 8);
}

TEST_F(LightTest, CopiesTakeTheirOwnLight) {
    TCamera* cam = CreateCamera();
    TLight* spot = CreateLight(3);
    LightColor(spot, 0, 0, 255);
    LightConeAngles(spot, 10, 60);
    LightRange(spot, 2);
    NameEntity(spot, "spot");
    auto* copy = dynamic_cast<TLight*>(CopyEntity(spot, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TLight::light_count, 2);
    EXPECT_EQ(EntityClass(copy), "Light");
    EXPECT_EQ(EntityName(copy), "spot");
    EXPECT_EQ(copy->light_type, 3);
    EXPECT_FLOAT_EQ(copy->outer_ang, 30);
    EXPECT_FLOAT_EQ(copy->inner_ang, 5);
    EXPECT_FLOAT_EQ(copy->range, 0.5f);
    LightPass(cam);
    const GLLight l = Read(1);
    EXPECT_TRUE(l.enabled);
    EXPECT_FLOAT_EQ(l.cutoff, 30);
    EXPECT_FLOAT_EQ(l.diffuse[2], 1);

    // A light with a light below it needs two free lights to be copied.
    CreateLight(2, copy);
    for (int i = 0; i < 4; ++i) CreateLight(1);
    EXPECT_EQ(TLight::light_count, 7);
    const int listed = TEntity::entity_list->Count();
    EXPECT_EQ(CopyEntity(copy, nullptr), nullptr);
    EXPECT_EQ(TLight::light_count, 7);
    EXPECT_EQ(TEntity::entity_list->Count(), listed);
    EXPECT_NE(CopyEntity(spot, nullptr), nullptr);
    EXPECT_EQ(TLight::light_count, 8);
}

TEST_F(LightTest, NumberingFollowsTheListAcrossFramesAndCameras) {
    TCamera* cam1 = CreateCamera();
    TCamera* cam2 = CreateCamera();
    TLight* first = CreateLight(2);
    LightColor(first, 255, 0, 0);
    LightPass(cam1);
    // A light created after a rendered frame drives the next OpenGL light,
    // and the earlier one keeps its own, for every camera.
    TLight* second = CreateLight(1);
    LightColor(second, 0, 255, 0);
    for (TCamera* cam : {cam1, cam2, cam1}) {
        LightPass(cam);
        EXPECT_FLOAT_EQ(Read(0).diffuse[0], 1);
        EXPECT_FLOAT_EQ(Read(1).diffuse[1], 1);
        EXPECT_EQ(TLight::light_index, 2);
    }

    // A hidden light keeps its number: its OpenGL light goes dark and the
    // next light still uses the one after it.
    HideEntity(first);
    LightPass(cam1);
    EXPECT_FALSE(Read(0).enabled);
    EXPECT_TRUE(Read(1).enabled);
    EXPECT_FLOAT_EQ(Read(1).diffuse[1], 1);
    ShowEntity(first);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(LightTest, ARenumberedLightSendsItsOwnValues) {
    TCamera* cam = CreateCamera();
    TLight* spot = CreateLight(3);
    LightConeAngles(spot, 20, 40);
    TLight* bulb = CreateLight(2);
    LightRange(bulb, 10);
    LightPass(cam);
    EXPECT_FLOAT_EQ(Read(0).cutoff, 20);

    // The point light moves down to OpenGL light 0, which served the spot:
    // none of the spot's values may stay with it.
    FreeEntity(spot);
    EXPECT_FALSE(Read(1).enabled);
    LightPass(cam);
    const GLLight l = Read(0);
    EXPECT_TRUE(l.enabled);
    EXPECT_FLOAT_EQ(l.cutoff, 180);
    EXPECT_FLOAT_EQ(l.linear, 0.1f);
    EXPECT_FLOAT_EQ(l.constant, 0);
    EXPECT_FALSE(Read(1).enabled);

    // And a directional light after a point light: attenuation plays no part
    // for it, the cone must be off.
    FreeEntity(bulb);
    CreateLight(3);
    LightPass(cam);
    TLight::light_list->First()->light_type = 1;
    LightPass(cam);
    EXPECT_FLOAT_EQ(Read(0).cutoff, 180);
    EXPECT_FLOAT_EQ(Read(0).position[3], 0);
}

}  // namespace

// Values OpenGL refuses (a cutoff outside 0..90 other than 180, a negative
// attenuation) would raise GL_INVALID_VALUE and leave the OpenGL light with
// whatever it held before: the nearest value it accepts is sent instead.
TEST_F(LightTest, ValuesOpenGLRefusesSendTheNearestItAccepts) {
    TCamera* cam = CreateCamera();
    TLight* spot = CreateLight(3);
    struct Case {
        float outer, range;
        float cutoff, linear;
    };
    const Case cases[] = {
        {200, -5, 90, 0},   // half angle 100: nearer 90 than 180
        {300, 4, 180, 0.25f},  // half angle 150
        {-20, 0.5f, 0, 2},  // below 0
        {90, 10, 45, 0.1f},  // accepted values pass unchanged
    };
    for (const Case& c : cases) {
        LightConeAngles(spot, 0, c.outer);
        LightRange(spot, c.range);
        LightPass(cam);
        EXPECT_EQ(DrainGLErrors(), "") << c.outer << " " << c.range;
        const GLLight l = Read(0);
        EXPECT_FLOAT_EQ(l.cutoff, c.cutoff) << c.outer;
        EXPECT_FLOAT_EQ(l.linear, c.linear) << c.range;
    }
    // What the light stores is left as the commands set it.
    EXPECT_FLOAT_EQ(spot->outer_ang, 45);
    LightRange(spot, -5);
    EXPECT_FLOAT_EQ(spot->range, -0.2f);
}
