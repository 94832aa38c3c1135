// Brushes: construction, the texture-slot rule, copies and CompareBrushes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/commands/brush_commands.h"
#include "engine/mesh/surface.h"
#include "engine/module.h"
#include "engine/scene/pivot.h"

namespace {

// Drives brushes through both the command functions and the methods of TBrush, then reads the
// public fields back to see what each call stored. Textures come from a helper that sets nothing
// but a frame count, the field the frame clamp depends on, so most cases need no image file or
// engine start-up. Objects are held in Ref, which releases them when a test ends, and several
// checks read RefCount to prove who still owns what.
Ref<TTexture> Texture(int frames) {
    Ref<TTexture> t(new TTexture);
    t->no_frames = frames;
    return t;
}

TEST(Brush, NewAndCreatedBrushes) {
    Ref<TBrush> b(new TBrush);
    EXPECT_EQ(b->red, 1.0f);
    EXPECT_EQ(b->green, 1.0f);
    EXPECT_EQ(b->blue, 1.0f);
    EXPECT_EQ(b->alpha, 1.0f);
    EXPECT_EQ(b->shine, 0.0f);
    EXPECT_EQ(b->blend, 0);
    EXPECT_EQ(b->fx, 0);
    EXPECT_EQ(b->no_texs, 0);
    for (const auto& t : b->tex) EXPECT_FALSE(t);

    Ref<TBrush> c(CreateBrush(255, 128, 0));
    EXPECT_EQ(c->red, 1.0f);
    EXPECT_EQ(c->green, 128.0f / 255.0f);
    EXPECT_EQ(c->blue, 0.0f);
    EXPECT_EQ(c->alpha, 1.0f);
    // Channels are divided by 255 with no upper limit, so 510 is stored as 2.0.
    BrushColor(c, 51, 102, 510);  // not clamped
    EXPECT_EQ(c->blue, 2.0f);
}

// The caller's brush goes with FreeBrush (the leak checker of the sanitizer
// build sees one that does not); a brush a surface holds stays for it.
TEST(Brush, FreeBrushDropsOnlyTheCallersBrush) {
    FreeBrush(CreateBrush(10, 20, 30));

    Ref<TSurface> surf(new TSurface);
    surf->brush = CreateBrush(255, 0, 0);
    FreeBrush(surf->brush);
    ASSERT_TRUE(surf->brush);
    EXPECT_EQ(surf->brush->red, 1.0f);
    // The surface's own reference is the only one left.
    EXPECT_EQ(surf->brush->RefCount(), 1);
}

TEST(Brush, TextureSlotsAndTheSharedFrame) {
    Ref<TTexture> t = Texture(3);
    Ref<TBrush> b(CreateBrush());
    // Arguments are frame, then slot. Filling slot 2 raises no_texs to 3 although slots 0 and 1
    // stay empty, so code walking the slots must expect null entries.
    BrushTexture(b, t, 5, 2);
    EXPECT_EQ(b->no_texs, 3);
    EXPECT_FALSE(b->tex[0]);
    EXPECT_FALSE(b->tex[1]);
    EXPECT_EQ(b->tex[2].get(), t.get());
    EXPECT_EQ(b->tex_frame, 2);  // clamped to the last frame
    BrushTexture(b, t, -4, 0);
    EXPECT_EQ(b->no_texs, 3);  // never shrinks
    EXPECT_EQ(b->tex_frame, 0);
    EXPECT_EQ(TTexture::GetBrushTexture(b, 0), t.get());

    // A null texture clears its slot; a slot outside 0 to 7 is left alone.
    BrushTexture(b, nullptr, 1, 2);
    EXPECT_FALSE(b->tex[2]);
    // The frame is stored even when the texture is null, and it belongs to the whole brush, not to
    // one slot.
    EXPECT_EQ(b->tex_frame, 1);
    for (int index : {-1, 8, 1000}) {
        BrushTexture(b, t, 0, index);
        EXPECT_EQ(b->no_texs, 3) << index;
        EXPECT_EQ(TTexture::GetBrushTexture(b, index), nullptr) << index;
    }

    // The brush keeps the texture alive.
    TTexture* raw = t.get();
    t = nullptr;
    // Slot 2 was cleared above, so slot 0 holds the sole reference; a texture still in both slots
    // would count 2.
    EXPECT_EQ(b->tex[0]->RefCount(), 1);
    EXPECT_EQ(b->tex[0].get(), raw);
}

TEST(Brush, CompareBrushes) {
    Ref<TTexture> t1 = Texture(1), t2 = Texture(1);
    // Each call builds a new brush around the same t1, so two results differ only by what a case
    // changes.
    auto base = [&] {
        Ref<TBrush> b(CreateBrush(10, 20, 30));
        b->BrushTexture(t1, 0, 0);
        return b;
    };
    struct Case {
        const char* change;
        std::function<void(TBrush&)> apply;
        int expected;
    };
    // Name and tex_frame do not count towards equality. Colours must match exactly, textures are
    // compared by identity (t2 has the same frame count as t1 yet differs), and slot 7 counts even
    // while no_texs is 1.
    const Case cases[] = {
        {"nothing", [](TBrush&) {}, 1},
        {"name", [](TBrush& b) { b.name = "other"; }, 1},
        {"tex_frame", [](TBrush& b) { b.tex_frame = 3; }, 1},
        {"red", [](TBrush& b) { b.red += 1e-6f; }, 0},
        {"alpha by a hair", [](TBrush& b) { b.alpha = 0.9999999f; }, 0},
        {"shine", [](TBrush& b) { b.shine = 0.5f; }, 0},
        {"blend", [](TBrush& b) { b.blend = 3; }, 0},
        {"fx", [](TBrush& b) { b.fx = 16; }, 0},
        {"no_texs", [](TBrush& b) { b.no_texs = 2; }, 0},
        {"an equal-looking texture", [&](TBrush& b) { b.tex[0] = t2; }, 0},
        {"slot emptied", [](TBrush& b) { b.tex[0] = nullptr; }, 0},
        {"texture beyond no_texs", [&](TBrush& b) { b.tex[7] = t2; }, 0},
    };
    for (const Case& c : cases) {
        Ref<TBrush> a = base(), b = base();
        c.apply(*b);
        EXPECT_EQ(TBrush::CompareBrushes(a, b), c.expected) << c.change;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(TBrush::CompareBrushes(b, a), c.expected) << c.change;
    }
    EXPECT_EQ(TBrush::CompareBrushes(nullptr, nullptr), 1);
    Ref<TBrush> a = base();
    EXPECT_EQ(TBrush::CompareBrushes(a, nullptr), 0);
    EXPECT_EQ(TBrush::CompareBrushes(nullptr, a), 0);
}

TEST(Brush, CopiesAreIndependentValuesSharingTextures) {
    Ref<TTexture> t = Texture(4);
    Ref<TBrush> b(CreateBrush(1, 2, 3));
    b->name = "stone";
    BrushTexture(b, t, 2, 1);
    BrushFX(b, 5);
    Ref<TBrush> c(b->Copy());
    EXPECT_EQ(c->name, "stone");
    EXPECT_EQ(c->tex_frame, 2);
    EXPECT_EQ(c->tex[1].get(), t.get());
    EXPECT_EQ(TBrush::CompareBrushes(b, c), 1);
    c->name = "x";
    c->tex_frame = 0;
    // Still equal, since only ignored fields differ so far; the alpha change below breaks the
    // match.
    EXPECT_EQ(TBrush::CompareBrushes(b, c), 1);
    BrushAlpha(c, 0.5f);
    EXPECT_EQ(TBrush::CompareBrushes(b, c), 0);
    EXPECT_EQ(b->alpha, 1.0f);

    Ref<TSurface> s(new TSurface);
    s->brush->BrushShininess(0.25f);
    // The getter hands back a new brush that the caller owns, so the Ref is what frees it.
    Ref<TBrush> got(GetSurfaceBrush(s));
    ASSERT_TRUE(got);
    EXPECT_NE(got.get(), s->brush.get());
    EXPECT_EQ(TBrush::CompareBrushes(got, s->brush), 1);
    BrushBlend(got, 2);
    EXPECT_EQ(s->brush->blend, 0);

    // An entity's brush reads back the same way: an equal, separate copy.
    Ref<TPivot> e(new TPivot);
    e->brush->BrushTexture(t, 3, 0);
    e->brush->BrushAlpha(0.75f);
    Ref<TBrush> of_entity(GetEntityBrush(e));
    ASSERT_TRUE(of_entity);
    EXPECT_NE(of_entity.get(), e->brush.get());
    EXPECT_EQ(TBrush::CompareBrushes(of_entity, e->brush), 1);
    // Checked on its own because CompareBrushes would not notice a lost frame.
    EXPECT_EQ(of_entity->tex_frame, 3);
    BrushColor(of_entity, 0, 0, 0);
    EXPECT_EQ(e->brush->red, 1.0f);
}

TEST(Brush, LoadBrushWithAMissingFileHasOneEmptySlot) {
    InitEngineModule();
    Ref<TBrush> b(LoadBrush("no/such/texture.png", 1, 7.0f, 9.0f));
    // The slot is counted although the load failed, so no_texs above 0 does not promise a usable
    // texture.
    EXPECT_EQ(b->no_texs, 1);
    EXPECT_FALSE(b->tex[0]);
}

}  // namespace
