// items.cpp - stage reset and the item pool.
#include "game/items.h"

std::array<ItemRecord, ItemPoolSize> items = {};
