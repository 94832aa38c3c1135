// TMesh: the entity that carries geometry, a list of surfaces drawn one by
// one under the entity's world matrix.
//
// Sharing: copies of a mesh (CopyEntity) hold the same surface list object
// and the same collision-tree holder, so an edit through either shows in
// both; a mesh's brush, bounds and animated copies are its own (but for the
// copies' bone numbers and weights, shared as well). The surfaces
// in surf_list are numbered from 1 in list order, which is also drawing order.
//
// Lazy flags: geometry edits set reset_bounds (GetBounds recomputes the box
// and the cull radius), the surfaces' reset_vbo bits (what to upload before
// the next draw) and col_tree->reset_col_tree (rebuild the collision tree
// before the next collision or pick). Editing one surface's vertices through
// TSurface flags neither the bounds nor the tree.
//
// Every vertex and triangle goes to a surface through its public operations,
// in user coordinates and user corner order.
#pragma once

#include <string>
#include <vector>

#include "collision/col_tree.h"
#include "engine/forward.h"
#include "engine/math/matrix.h"
#include "engine/mesh/surface.h"
#include "engine/scene/entity.h"
#include "platform/list.h"

// A list of surfaces that several meshes can hold at once.
class TSurfaceList : public RefCounted, public TList<TSurface> {};

class TMesh : public TEntity {
public:
    TMesh();
    ~TMesh() override;

    // Box around every vertex of surf_list, in the mesh's own user coordinates.
    float min_x = 0, min_y = 0, min_z = 0;
    float max_x = 0, max_y = 0, max_z = 0;
    // Beside the box: every frame reads it, the box and surf_list together.
    int reset_bounds = 1;             // 1 = the box and cull radius are stale
    int no_surfs = 0;                 // surfaces in surf_list
    Ref<TSurfaceList> surf_list;      // shared by copies; never null
    // Per-entity deformed copies for bone animation, one per surface of
    // surf_list in the same order; they hold positions, bone numbers and
    // weights only (a copy's share the numbers and weights of the mesh it was
    // copied from).
    TList<TSurface> anim_surf_list;
    int no_bones = 0;                 // always 0; the bone count is bones.size()
    std::vector<TBone*> bones;        // in bone-number order; owned as children
    TMatrix mat_sp;                   // a sprite's draw matrix; all zero
    Ref<TColTree> col_tree;           // shared by copies
    TList<TSurface> md2_surfaces;     // MD2 keyframes, one per frame

    // ---- entity overrides ----

    // A copy sharing surf_list and col_tree, with its own brush copy and its
    // own animated copies (positions copied, bone numbers and weights shared,
    // no buffers until drawn).
    TEntity* CopyEntity(TEntity* parent) override;
    int Update() override;
    // Leaves every engine list, then drops the animated copies and bones;
    // surfaces, brushes and the collision tree may be shared and stay.
    int FreeEntity() override;

    // ---- MD2 keyframe meshes (engine/loaders/md2_mesh.cpp) ----
    // TMD2Loader::LoadMD2(file).
    static TMesh* LoadMD2(const std::string& file);
    // Poses the first surface of surf_list between keyframe trunc(md2_time)
    // and the next, by the fraction of md2_time; keyframes outside the mesh's
    // frames are taken as frame 0. Does nothing without keyframes.
    virtual int SetMD2Frame();
    // a + t x (b - a).
    virtual float Interpolate(float a, float b, float t);
    // Keyframe surface n counted from 1; null outside 1..count.
    virtual TSurface* Getmd2Surface(int n);
    // ---- end of MD2 keyframe meshes ----

    // ---- construction (class name "Mesh", attached under parent) ----

    static TMesh* CreateMesh(TEntity* parent = nullptr);
    // 24 vertices, four per face with the face's normal, 12 triangles.
    static TMesh* CreateCube(TEntity* parent = nullptr);
    // Null for segments outside 2..100. A sphere of more than 90 segments
    // needs more vertices than one surface can index and continues in a
    // second surface with the same brush.
    static TMesh* CreateSphere(int segments = 8, TEntity* parent = nullptr);
    // Null for segments outside 3..100. solid 1 adds a surface for the caps.
    static TMesh* CreateCylinder(int segments = 8, int solid = 1, TEntity* parent = nullptr);
    // Null for segments outside 3..100. solid 1 adds a surface for the base.
    static TMesh* CreateCone(int segments = 8, int solid = 1, TEntity* parent = nullptr);

    // ---- model files (engine/loaders/model_loading.cpp) ----
    // The hierarchy of a B3D file, whatever its extension; a name ending
    // ".3ds" reads the ".b3d" file of the same name. Nothing at the path
    // gives a placeholder cube under parent.
    static TMesh* LoadAnimMesh(const std::string& file, TEntity* parent = nullptr);
    // One mesh holding all of the file's geometry, each part's transform
    // baked into its vertices; the hierarchy read on the way is freed.
    static TMesh* LoadMesh(const std::string& file, TEntity* parent = nullptr);
    // ---- end of model files ----

    // ---- editing ----

    // A new mesh under parent with its own copy of the geometry.
    virtual TMesh* CopyMesh(TEntity* parent = nullptr);
    // Appends this mesh's geometry to dest: each surface into the first of
    // dest's present surfaces with an equal brush, else into a new surface.
    // A surface that would pass 65,536 vertices continues in a further one
    // with the same brush.
    virtual int AddMesh(TMesh* dest);
    // Reverses every triangle and every normal.
    virtual int FlipMesh();
    // Copies the brush into every surface's brush (tex_frame excepted).
    virtual int PaintMesh(TBrush* brush);
    // Moves and scales every vertex so the box becomes (x, y, z) + (width,
    // height, depth); uniform 1 keeps proportions, centred on the free axes.
    // An axis whose extent or target size is below 0.0001 keeps factor 1.
    virtual int FitMesh(float x, float y, float z, float width, float height, float depth,
                        int uniform = 0);
    virtual int ScaleMesh(float sx, float sy, float sz);
    // Turns vertices and normals as RotateEntity would turn an entity.
    virtual int RotateMesh(float pitch, float yaw, float roll);
    virtual int PositionMesh(float x, float y, float z);
    // Smooth normals for every surface (positions within 1e-6 share one).
    virtual int UpdateNormals();
    // Appends a new surface, with a copy of brush when one is given.
    virtual TSurface* CreateSurface(TBrush* brush = nullptr);

    // ---- queries ----

    virtual float MeshWidth();
    virtual float MeshHeight();
    virtual float MeshDepth();
    virtual int CountSurfaces();
    // Surface n counted from 1; null outside 1..count.
    virtual TSurface* GetSurface(int n);
    // The first surface whose brush compares equal to brush, or null.
    virtual TSurface* FindSurface(TBrush* brush);
    virtual int CountVertices();
    virtual int CountTriangles();

    // ---- collapsing hierarchies ----

    // Appends every TBone below entity, depth first (a bone before its
    // descendants), to bones; count follows the array's length.
    static int CopyBonesList(TEntity* entity, std::vector<TBone*>& bones, int& count);
    // Merges this mesh and every mesh below it, world transforms baked into
    // the vertices, into mesh (a new unlisted TMesh when null) and returns it.
    // The source meshes keep their transformed vertices.
    virtual TMesh* CollapseAnimMesh(TMesh* mesh = nullptr);
    static TMesh* CollapseChildren(TEntity* entity, TMesh* mesh);
    // Positions by mat (translation included), normals by its 3 x 3 part, in
    // stored form. The vertices change, so buffers, box and tree are flagged.
    virtual int TransformMesh(const TMatrix& mat);
    // Recomputes the box (and, unless fixed by the user, the cull radius)
    // when reset_bounds is set.
    virtual int GetBounds();

    // ---- drawing ----

    // 1 when the mesh needs blending; sets every surface's alpha_enable.
    virtual int Alpha();

    // ---- helpers for the mesh's own operations and the model readers ----

    // `surf` when it can take `verts` more vertices with every one still
    // addressable by a 16-bit index; otherwise a later surface of this mesh
    // with an equal brush that can, or a new one with a copy of surf's brush.
    TSurface* SurfaceWithRoom(TSurface* surf, int verts);
};
