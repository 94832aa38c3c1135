// Forward declarations of the engine's classes, so headers can name each
// other through pointers without including each other.
#pragma once

#include "platform/list.h"
#include "platform/object.h"

class TGlobal;
class TEntity;
class TCamera;
class TLight;
class TPivot;
class TMesh;
class TSprite;
class TBone;
class TSurface;
class TTexture;
class TTextureFilter;
class TBrush;
class TAnimation;
class TAnimationKeys;
class TModel;
class TMD2Loader;
class TColTree;
class TPick;
class TCollisionPair;
class TCollisionImpact;
class TVector;
class TMatrix;
class TQuaternion;
class THardwareInfo;
class TQuarn2D;
class TUtility;
class TDebug;
