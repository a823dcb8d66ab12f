/*******************************************************************************************
 *
 *  attacks.h - the attack patterns of bosses and a few extra-stage enemies (attacks 2..7)
 *
 *  An enemy's attack runs once per play frame inside UpdateEnemies, after its movement and
 *  before its hit test, with the frame's single clock reading. Attack 2 keeps its state in
 *  the enemy's record, attack 3 keeps none; attacks 4..7 share the global words below, so
 *  at most one living enemy may run one of them (the stage table gives them to bosses).
 *
 *  Depends on: enemies, bullets, motion, the kit's random numbers.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

struct EnemyRecord;

//------------------------------------------------------------------------------------------
// The boss-attack words: -1 after every stage reset. The first three serve attacks 5..7
// under other names (the aliases below).
//------------------------------------------------------------------------------------------
extern int32_t orbitRadius;   // attack 4: orbit radius in pixels
extern int32_t orbitAngle;    // attack 4: orbit angle in degrees
extern int32_t orbitCentreX;  // attack 4: 24.8 orbit centre
extern int32_t orbitCentreY;
extern std::array<int32_t, 4> satelliteIndices;  // attack 4: satellites' records, -1 none
extern int32_t barrageShotTime;                  // attack 4: clock value of the last barrage shot
extern int32_t barrageCycleStart;                // attack 4: clock value at the barrage cycle start
extern int32_t barrageSweepAngle;                // attack 4: degrees of the sweeping pairs

inline int32_t &ringTime = orbitRadius;       // attacks 5, 6: clock value of the last ring
inline int32_t &crossShotTime = orbitRadius;  // attack 7: clock value of the last cross volley
inline int32_t &crossAngle = orbitAngle;      // attack 7: cross rotation, + 2 per volley
inline int32_t &fanTime = orbitCentreX;       // attack 7: clock value of the last 12-way fan

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
void RunEnemyAttack(EnemyRecord &enemy, int32_t index, uint32_t now);  // by its attackId
void ClearBossAttackWords(void);  // every word above to -1 (stage reset)
