// The collision rules: one TCollisionPair per ordered pair of types.
#include "collision/collision_pair.h"
#include "engine/global.h"

// Keeps one rule per ordered pair of types: a repeated pair overwrites method and response in
// place, a new one goes last. The pairs (1, 2) and (2, 1) are separate rules.
int TGlobal::Collisions(int src_type, int des_type, int method, int response) {
    for (TCollisionPair* rule : *TCollisionPair::collision_pair_list) {
        if (rule->src_type == src_type && rule->des_type == des_type) {
            rule->col_method = method;
            rule->response = response;
            return 0;
        }
    }
    Ref<TCollisionPair> rule = MakeRef<TCollisionPair>();
    rule->src_type = src_type;
    rule->des_type = des_type;
    rule->col_method = method;
    rule->response = response;
    TCollisionPair::collision_pair_list->AddLast(rule);
    return 0;
}

int TGlobal::ClearCollisions() {
    // Entities keep their types and stay in the per-type lists.
    TCollisionPair::collision_pair_list->Clear();
    return 0;
}
