// TEntity: the base of every scene object (pivot, camera, light, mesh,
// sprite, bone).
//
// Transforms: an entity keeps its position, rotation and scale relative to
// its parent in the stored form (z and pitch negated, the space OpenGL sees),
// and its world matrix `mat` = parent's mat x translation x Rotate x scale.
// `mat` is kept current for every entity: each setter rebuilds the entity's
// own matrix and then its descendants'. Every operation takes and returns user
// coordinates (+z into the screen, positive pitch tilts forward down) and
// converts at its own interface.
//
// Ownership: entity_list and each parent's child_list hold the entity;
// `parent` does not own. FreeEntity takes the entity out of every engine list
// and frees its subtree; the caller's pointer is dangling afterwards.
//
// Setters treat only glob == 1 as global; position and angle getters treat
// any non-zero glob as global.
#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/math/matrix.h"
#include "platform/list.h"
#include "platform/object.h"

class TMD2Ani;

class TEntity : public RefCounted {
public:
    using EntityList = TList<TEntity>;
    using EntityLink = TList<TEntity>::Link;

    TEntity();
    ~TEntity() override;
    TEntity(const TEntity&) = delete;
    TEntity& operator=(const TEntity&) = delete;

    // ---- data ----

    // Hierarchy and transform.
    EntityList child_list;       // direct children, in the order they were attached
    TEntity* parent = nullptr;   // null for a root; does not own
    TMatrix mat;                 // world matrix; all zero until attached
    // What every frame's gathering and drawing read, beside the matrix, so
    // that a mesh costs the walks few cache lines.
    int hide = 0;
    int order = 0;               // list and draw order, larger first
    float alpha_order = 0;
    int auto_fade = 0;
    float fade_near = 0, fade_far = 0;
    float fade_alpha = 0;
    Ref<TBrush> brush;           // a new brush for every new entity
    float cull_radius = 0;       // negative: fixed by the user
    int anim = 0;                // sequence animation: see below
    int anim_render = 0;
    unsigned char ismd2 = 0;     // 1 for an MD2 mesh (its fields below); UpdateWorld reads it for all
    // Local transform.
    float px = 0, py = 0, pz = 0;  // local position; pz holds -z
    float sx = 1, sy = 1, sz = 1;  // local scale
    float rx = 0, ry = 0, rz = 0;  // local angles: -pitch, yaw, roll
    // The local rotation as a model file gives it; only copied here.
    float qw = 0, qx = 0, qy = 0, qz = 0;

    // Naming and appearance.
    std::string name;
    std::string class_name;      // "Camera", "Light", "Pivot", "Mesh", "Sprite"

    // Collision and picking.
    float radius_x = 1, radius_y = 1;
    float box_x = -1, box_y = -1, box_z = -1;
    float box_w = 2, box_h = 2, box_d = 2;
    int collision_type = 0;
    int no_collisions = 0;
    std::vector<Ref<TCollisionImpact>> collision;
    int pick_mode = 0;
    int obscurer = 0;

    // Sequence animation.
    int anim_mode = 0;
    float anim_time = 0;
    float anim_speed = 0;
    int anim_seq = 0;
    int anim_trans = 0;
    int anim_dir = 1;
    std::vector<int> anim_seqs_first = {0};
    std::vector<int> anim_seqs_last = {0};
    int no_seqs = 0;
    int anim_update = 0;

    // World position at the last collision update.
    float old_x = 0, old_y = 0, old_z = 0;

    Ref<EntityLink> link;        // this entity's link in entity_list (a camera's in the camera list)

    // MD2 keyframe animation.
    int md2_frame = 0;
    float md2_speed = 0;
    float md2_time = 0;
    int md2_mode = 0;
    int md2_start = 0, md2_end = 0;
    int md2_framenumber = 0;
    float md2_transition = 0;
    unsigned char md2_anim = 0;
    std::vector<Ref<TMD2Ani>> md2_animation;

    // ---- class-level values ----

    // Every entity, in descending order (EntityListAdd). Made by InitEngineModule.
    static inline EntityList* entity_list = nullptr;
    // Result of the last TFormPoint, TFormVector or TFormNormal.
    static inline float tformed_x = 0, tformed_y = 0, tformed_z = 0;

    // ---- operations every entity class implements ----

    // A copy of this entity (and its subtree) under parent (may be null).
    // Each class starts from CopyBaseEntity and adds its own fields.
    virtual TEntity* CopyEntity(TEntity* parent) = 0;
    // The per-frame work of cameras, lights and meshes.
    virtual int Update() = 0;
    // Takes the entity out of every engine list and frees its children.
    // Overrides call TEntity::FreeEntity and add their own clean-up; an
    // override that touches its members afterwards first takes a
    // Ref<TEntity> to itself, since the lists may have held the last one.
    // Safe to call twice on an entity a Ref keeps alive.
    virtual int FreeEntity();

    // ---- transforms (user coordinates) ----

    virtual int PositionEntity(float x, float y, float z, int glob);
    // Along the entity's own axes.
    virtual int MoveEntity(float x, float y, float z);
    virtual int TranslateEntity(float x, float y, float z, int glob);
    virtual int ScaleEntity(float x, float y, float z, int glob);
    virtual int RotateEntity(float pitch, float yaw, float roll, int glob);
    // Adds to the local angles whatever glob is.
    virtual int TurnEntity(float pitch, float yaw, float roll, int glob);
    // Turns to face the target's world position.
    virtual int PointEntity(TEntity* target, float roll);

    // ---- Appearance, naming and hierarchy queries ----
    // (bodies in entity_appearance.cpp)

    // Colours 0 to 255 each; alpha 0 to 1.
    virtual int EntityColor(float red, float green, float blue);
    virtual int EntityAlpha(float alpha);
    virtual int EntityShininess(float shine);
    // Brush slot `index` (0 to 7; others ignored) takes the texture, shared,
    // and the brush shows `frame`, clamped to the texture's frames. A null
    // texture (a file that did not load) clears the slot.
    virtual int EntityTexture(TTexture* texture, int frame = 0, int index = 0);
    // For a mesh also the blend of every surface brush.
    virtual int EntityBlend(int blend);
    virtual int EntityFX(int fx);
    virtual int EntityAutoFade(float near_dist, float far_dist);
    // Every brush setting and texture slot but tex_frame; textures are
    // shared. A null brush paints nothing.
    virtual int PaintEntity(TBrush* brush);
    // A camera also takes its new place in the camera list.
    virtual int EntityOrder(int order);
    virtual int ShowEntity();
    virtual int HideEntity();
    // 1 when the entity or any ancestor is hidden.
    virtual int Hidden();
    virtual int NameEntity(const std::string& name);
    virtual std::string EntityName();
    virtual std::string EntityClass();

    // Children are numbered from 1 in child_list order; descendants from 1
    // depth first, an entity before its children.
    virtual int CountChildren();
    virtual TEntity* GetChild(int n);
    // The first descendant with this exact name, depth first; not the
    // entity itself.
    virtual TEntity* FindChild(const std::string& name);
    // n plus the number of ent's descendants; 0 for a null ent.
    static int CountAllChildren(TEntity* ent, int n = 0);
    // The n-th descendant of ent (of this entity when ent is null); count
    // starts at 0 and is advanced once per descendant visited.
    virtual TEntity* GetChildFromAll(int n, int& count, TEntity* ent = nullptr);

    // Fixes the culling radius at `radius` (stored negated).
    virtual int MeshCullRadius(float radius);
    // The world bounding sphere: a mesh's box centre and its cull radius
    // times its largest global scale; other entities' position and radius.
    virtual int BoundingSphereNew(float& x, float& y, float& z, float& r);
    // mat.grid[row][col] as stored; 0 outside 0 to 3.
    virtual float GetMatElement(int row, int col);

    // ---- Collision and picking ----
    // (bodies in collision/entity_collision.cpp)

    // Drops the results and takes the world position as the start of the
    // next collision sweep.
    virtual int ResetEntity();
    // ry 0 means ry = rx. As a mover the entity is the ellipsoid (rx, ry, rx);
    // as a sphere target or sphere pick the sphere of radius rx.
    virtual int EntityRadius(float rx, float ry = 0);
    // Lower corner and size, in the entity's own coordinates.
    virtual int EntityBox(float x, float y, float z, float w, float h, float d);
    // 0 takes no part; 1 to 99 name a type (others are refused and logged).
    // Also makes the world position the start of the next sweep. recursive
    // == 1 gives the whole subtree the type.
    virtual int EntityType(int type, int recursive = 0);
    // 0 not pickable, 1 sphere (radius_x), 2 polygon (a mesh's triangles),
    // 3 box. The obscurer flag is only stored.
    virtual int EntityPickMode(int mode, int obscurer = 1);
    // An entity of `type` this one hit in the last update, else a mover of
    // `type` that hit this one; null when neither.
    virtual TEntity* EntityCollided(int type);
    virtual int CountCollisions();
    // Result i of the last update, counted from 1; 0 or null outside 1 to
    // CountCollisions. The point is in world coordinates, the normal points
    // from the target toward the mover, the time is the fraction of that
    // pass's movement.
    virtual float CollisionX(int i);
    virtual float CollisionY(int i);
    virtual float CollisionZ(int i);
    virtual float CollisionNX(int i);
    virtual float CollisionNY(int i);
    virtual float CollisionNZ(int i);
    virtual float CollisionTime(int i);
    virtual TEntity* CollisionEntity(int i);
    // The hit mesh surface; null for a target hit as a sphere or a box.
    virtual TSurface* CollisionSurface(int i);
    virtual int CollisionTriangle(int i);
    virtual int GetEntityType();
    // TPick's picks; LinePick and EntityVisible do not involve this entity.
    virtual TEntity* EntityPick(float range);
    virtual TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz,
                              float radius = 0);
    virtual int EntityVisible(TEntity* src, TEntity* dest);
    // Makes the world positions of this entity and its descendants the start
    // of their next collision sweeps (a copy's, once it has its place).
    void StartSweepsHere();
    // ---- end of collision and picking ----

    // ---- animation playback (engine/animation/entity_animation.cpp) ----
    // These only set fields; UpdateWorld and SetAnimTime pose. A sequence
    // number must name a sequence (0 to no_seqs), else a RuntimeError is
    // raised.

    // mode 0 stop, 1 loop, 2 ping-pong, 3 once; trans > 1 blends over
    // trans - 1 updates from the current pose to the sequence's start.
    virtual int Animate(int mode = 1, float speed = 1, int seq = 0, int trans = 0);
    // Stops playback and poses at `time` frames from the sequence's first
    // frame, wrapped into the sequence.
    virtual int SetAnimTime(float time, int seq = 0);
    // Appends the sequence first..last, counted from sequence seq's first
    // frame (absolute for seq 0); returns its number.
    virtual int ExtractAnimSeq(int first, int last, int seq = 0);
    virtual int AnimSeq();
    virtual int AnimLength();
    virtual float AnimTime();
    virtual int Animating();
    // MD2 keyframe playback; end -1 means md2_framenumber.
    virtual int AnimateMD2(int mode = 1, float speed = 1, int start = 0, int end = -1,
                           float transition = 0);
    // Plays the range MD2DefineAnimation numbered n (from 0) at md2_speed.
    // A number past the last range raises "AnimNr is higher than the
    // defined animations!"
    virtual int MD2SetAnimation(int n, int mode = 1);
    virtual int MD2DefineAnimation(int start, int end);
    virtual int MD2AnimSpeed(float speed);
    virtual float MD2AnimTime();
    virtual int MD2AnimLength();
    virtual unsigned char MD2Animating();
    // ---- end of animation playback ----

    // ---- hierarchy ----

    // Re-parents; glob == 1 keeps the world transform. A parent that is the
    // entity itself or one of its descendants is refused (nothing changes).
    virtual int EntityParent(TEntity* parent, int glob);
    virtual TEntity* GetParent();

    virtual float EntityX(int glob);
    virtual float EntityY(int glob);
    virtual float EntityZ(int glob);
    virtual float EntityPitch(int glob);
    virtual float EntityYaw(int glob);
    virtual float EntityRoll(int glob);

    // ---- distances and directions ----

    virtual float EntityDistance(TEntity* ent);
    // The world yaw and pitch that face ent.
    virtual float DeltaYaw(TEntity* ent);
    virtual float DeltaPitch(TEntity* ent);

    // ---- space conversion (src, dest: entities, or null for world space) ----

    static int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest);
    // Translation ignored, scale included.
    static int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest);
    // TFormVector, then normalised.
    static int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest);
    static float TFormedX() { return tformed_x; }
    static float TFormedY() { return tformed_y; }
    static float TFormedZ() { return tformed_z; }

    // Local scale; with glob == 1 the product over the entity and its ancestors.
    virtual float EntityScaleX(int glob);
    virtual float EntityScaleY(int glob);
    virtual float EntityScaleZ(int glob);

    // ---- matrix maintenance ----

    // load_identity == 1 starts from the identity; 0 expects mat to hold the
    // parent's world matrix already. Then mat x= translation x Rotate x scale.
    virtual int UpdateMat(int load_identity);
    // Sets parent; with one, takes its matrix and joins its child_list. It does
    // not leave a previous parent: callers do that first.
    virtual int AddParent(TEntity* parent);
    // Refreshes the world matrices of ent's whole subtree, depth first.
    static int UpdateChildren(TEntity* ent);
    virtual float EntityDistanceSquared0(TEntity* ent);
    virtual float EntityDistanceSquared(TEntity* ent);
    // Inserts into a list ordered by descending `order` and keeps the link.
    virtual int EntityListAdd(EntityList* list);

    // ---- helpers for entity classes ----

    // The attachment every create function performs: parent, entity_list,
    // world matrix.
    int AttachEntity(TEntity* parent);
    // The common part of every CopyEntity: copies this entity's children onto
    // `copy`, attaches `copy` under parent, copies the transform, naming and
    // order (and, unless copy_collision is false, as for bones, the collision
    // and pick settings and list memberships) and builds its world matrix.
    // Call it on the source with a fresh object of the same class.
    void CopyBaseEntity(TEntity* copy, TEntity* parent, bool copy_collision = true);
    // True when this entity is `ent` or one of ent's ancestors.
    bool IsSelfOrAncestorOf(const TEntity* ent) const;
    // Frees every entity of `list` that is still listed when its turn comes;
    // freeing a parent also frees its children, so the walk is over a snapshot.
    static void FreeEntities(const EntityList& list);

    // Membership of the collision-type list of `collision_type` and of the
    // pick list (when `pick_mode` is set): FreeEntity leaves them, a copy
    // joins them after taking the source's settings.
    void LeaveCollisionLists();
    void JoinCollisionLists();

private:
    // Rebuilds mat from the parent (or the identity) and refreshes the subtree.
    void RefreshTransform();
};

// The records in `collision` and `md2_animation`.
#include "engine/scene/entity_records.h"
