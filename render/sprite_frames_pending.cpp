// Until the sprite frames (resources/thing_sprites.cpp) are in this branch:
// weak stand-ins that find no frame, so the view draws no things. The real
// definitions replace these at link time; delete this file with that merge.
#include "resources/thing_sprites.h"

__attribute__((weak)) const ThingSpawnFrame* SpawnFrameForType(int32_t) { return nullptr; }
__attribute__((weak)) const SpriteFrameViews* FindSpriteFrame(const char*, int32_t) { return nullptr; }
