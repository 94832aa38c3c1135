// A render-list walk around TMesh::Update.
//
// Inside a walk the mesh draw keeps what the previous surface left set (the
// material, the vertex arrays, each texture unit) and skips the calls that
// would only repeat it, and it switches a texture unit off only when a later
// surface does not use it, or when the walk ends. Many copies of one mesh then
// cost one draw call each instead of a full state round trip. Outside a walk
// every TMesh::Update cleans up after itself at once. Nothing but the meshes'
// own draws may run between the two calls.
#pragma once

void BeginMeshDrawWalk();
void EndMeshDrawWalk();
