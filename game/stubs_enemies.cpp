// Placeholders for the enemy, bullet and attack modules until they land; delete with them.
#include "game/attacks.h"
#include "game/bullets.h"
#include "game/enemies.h"

std::array<EnemyRecord, EnemyPoolSize> enemies = {};
std::array<BulletRecord, BulletPoolSize> bullets = {};

int32_t orbitRadius = 0;
int32_t orbitAngle = 0;
int32_t orbitCentreX = 0;
int32_t orbitCentreY = 0;
std::array<int32_t, 4> satelliteIndices = {};
int32_t barrageShotTime = 0;
int32_t barrageCycleStart = 0;
int32_t barrageSweepAngle = 0;

void DrawEnemies(void) {}
void UpdateEnemies(void) {}
void DrawBullets(void) {}
void UpdateBullets(void) {}
