// Level content that includes gameplay, and a header named without its folder: both refused.
#pragma once
#include "Engine/Render/Mesh.h"
#include "Game/Cleaner.h"
#include "MeshData.h"
