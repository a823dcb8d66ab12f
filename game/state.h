/*******************************************************************************************
 *
 *  state.h - the game's constants, enumerations and shared variables
 *
 *  The game keeps its state in process-wide variables with one instance each. There is no
 *  accessor layer: every module reads and writes these directly. Everything runs on the
 *  main thread, so nothing here is locked. Variables used by one module only live in that
 *  module.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

//------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------
constexpr int32_t ScreenWidth = 1024;           // window and back-buffer width in pixels
constexpr int32_t ScreenHeight = 768;           // window and back-buffer height in pixels
constexpr int32_t ScreenColourBits = 16;        // colour depth of the screen mode
constexpr int32_t ScreenRefreshRate = 60;       // refresh rate asked of the screen mode
constexpr int32_t FramePeriodMs = 34;           // shortest frame of the main loop

constexpr int32_t FieldWidthCells = 400;        // field cells across
constexpr int32_t FieldHeightCells = 300;       // field cells down
constexpr int32_t FieldCellPixels = 2;          // a cell is 2 x 2 field pixels
constexpr int32_t FieldWidthPixels = 800;       // field width in field pixels
constexpr int32_t FieldHeightPixels = 600;      // field height in field pixels
constexpr int32_t FieldOriginX = 10;            // screen x of field pixel 0
constexpr int32_t FieldOriginY = 50;            // screen y of field pixel 0
constexpr int32_t BorderCellCount = 1396;       // cells of the outer ring: capturedCount after a reset
constexpr int32_t PerMilleDivisor = 118;        // a full field gives 1005, not 1000
constexpr int32_t ClearPerMille = 800;          // a stage is cleared at this perMille

constexpr int32_t EnemyPoolSize = 100;          // records of the enemy pool
constexpr int32_t BulletPoolSize = 1024;        // records of the bullet pool
constexpr int32_t ItemPoolSize = 20;            // records of the item pool
constexpr int32_t FillSeedCapacity = 1024;      // records of the flood-fill seed stack

constexpr int32_t StageTimeSeconds = 180;       // timeLeft at the start of a stage
constexpr int32_t HurryWarnSeconds = 100;       // timeLeft below this raises HurryLevelWarned
constexpr int32_t SecondTickMs = 1000;          // period of the stage clock
constexpr int32_t AnimationTickMs = 200;        // period of animationToggle and the drawing score
constexpr int32_t StartLives = 2;               // lives at program start, on the title, after a continue
constexpr int32_t SpeedLevelMax = 3;            // highest speedLevel
constexpr int32_t ItemVanishMs = 5000;          // a collected item's picture stays this long
constexpr int32_t ItemBoxSize = 30;             // items are 30 x 30 pixel boxes
constexpr int32_t FixedPointOne = 256;          // positions and velocities are 24.8 fixed point

constexpr int32_t PlayerStartX = 400;           // field pixel where every stage starts the player
constexpr int32_t PlayerStartY = 599;
constexpr int32_t StageExtra = 7;               // number of the extra stage
constexpr int32_t LinePostClear = 255;          // lineIndex of the text shown after a clear
constexpr int32_t EndingTextPages = 26;         // pages 0..25 carry text; 26 staff, 27 clear picture
constexpr int32_t KillBonusStart = 1000;        // first kill of one capture; doubled for each further one
constexpr int32_t StuckFrameLimit = 30;         // a bouncer blocked this long takes a random direction
constexpr int32_t FixedSpawnX = 350;            // field pixel of the stage table's shared spawn point
constexpr int32_t FixedSpawnY = 250;
constexpr int32_t PanelX = 820;                 // screen x of the side panel
constexpr int32_t TextRowY = 667;               // screen y of text row 0; rows are 32 pixels apart
constexpr int32_t DialogueRowX = 129;           // screen x of dialogue rows
constexpr int32_t EndingRowX = 200;             // screen x of ending rows

//------------------------------------------------------------------------------------------
// Player geometry: initialised once, never written
//------------------------------------------------------------------------------------------
extern int32_t playerSpriteWidth;       // 24: width of a player sprite cell
extern int32_t playerSpriteHeight;      // 32: height of a player sprite cell
extern int32_t playerSpriteOffsetX;     // -11: sprite left = playerX - 11
extern int32_t playerSpriteOffsetY;     // -30: sprite top = playerY - 30
extern int32_t playerHitOffsetX;        // 8: hitbox left from the sprite's left (playerX - 3)
extern int32_t playerHitOffsetY;        // 12: hitbox top from the sprite's top (playerY - 18)
extern int32_t playerHitWidth;          // 8
extern int32_t playerHitHeight;         // 8; the hitbox centre is (playerX + 1, playerY - 14)

//------------------------------------------------------------------------------------------
// Enumerations (each held in an int32)
//------------------------------------------------------------------------------------------
enum Scene : int32_t {
    SceneTitle = 0,         // title menu
    ScenePlay = 1,          // play
    SceneDialogue = 2,      // stage dialogue, also the text after a clear (lineIndex 255)
    SceneSelect = 3,        // character select
    SceneResult = 4,        // stage result
    SceneContinue = 5,      // continue question
    SceneEnding = 6,        // ending pages
};

enum HurryLevel : int32_t {
    HurryLevelNone = 0,
    HurryLevelWarned = 1,   // timeLeft fell below 100: chime, hurry music
    HurryLevelTimeUp = 2,   // timeLeft reached 0: chime; the player can be hit on the border too
};

enum GameMode : int32_t {
    GameModeStory = 0,      // the story from stage 0
    GameModeExtra = 1,      // the extra stage 7 alone
};

enum Character : int32_t {
    CharacterSayle = 0,
    CharacterBrelka = 1,
};

enum DialogueEnd : int32_t {
    DialogueEndRunning = 0,     // a press shows the next line
    DialogueEndLastLine = 1,    // the last line is shown; the next press starts play
    DialogueEndAutoAdvance = 2, // advance at once without a press
};

//------------------------------------------------------------------------------------------
// Shared variables
//------------------------------------------------------------------------------------------

// Scene and flow
extern int32_t scene;               // Scene the main loop runs each frame
extern int32_t quitRequested;       // title item 2: ends the main loop
extern int32_t stage;               // 0..6 story, 7 extra
extern int32_t character;           // Character
extern int32_t gameMode;            // GameMode
extern int32_t backgroundDrawn;     // title, select, dialogue: static picture drawn
extern int32_t lineIndex;           // dialogue line (255 = after a clear); ending page
extern int32_t dialogueEnd;         // DialogueEnd
extern int32_t leftPortraitX, leftPortraitY;    // source cell of the left portrait
extern int32_t rightPortraitX, rightPortraitY;  // source cell of the right portrait
extern int32_t endingPageLoaded;    // last ending page whose text lines were read
extern int32_t endingTextHandle;    // file handle of .\res\text.txt while the ending reads it
extern std::array<int32_t, 8> previousPressed;  // menu pad state: up, down, left, right, b1, b2
extern int32_t currentMusicKey;     // track key last asked for

// Player
extern int32_t playerMode;          // PlayerMode
extern int32_t playerX;             // field pixels
extern int32_t playerY;             // field pixels; outside play the same int32 is menuCursor
extern int32_t &menuCursor;         // title 0..2, select 0..1, continue 0..1
extern int32_t respawnX, respawnY;  // where HandlePlayerHit puts the player
extern int32_t walkCounter;         // walk animation
extern int32_t playerFacing;        // Direction: sprite row
extern int32_t pendingMoveDirection;    // Direction of the pending player move
extern int32_t pendingMoveCount;        // pixels left of the pending player move

// Progress
extern int32_t hurryLevel;          // HurryLevel
extern int32_t lives;               // extra lives; -1 leads to the continue screen
extern int32_t speedLevel;          // 0..3: player sub-steps per frame
extern int32_t score;               // bit pattern of a uint32: panel unsigned, result screen signed
extern int32_t highScore;           // raised to score by the panel (unsigned compare); saved at exit
extern int32_t gameCleared;         // 1 once the ending has been seen; saved at exit
extern int32_t capturedCount;       // captured cells, the border included
extern int32_t perMilleDivisor;     // 118 at every reset
extern int32_t perMille;            // claimed interior in per mille, 0..1005
extern int32_t clearBonus;          // paid at the last clear

// Timers
extern int32_t timeLeft;            // seconds of the stage clock
extern int32_t secondTimer;         // clock ms: reference of the 1000 ms stage clock
extern int32_t tickTimer;           // clock ms: reference of the 200 ms tick
extern int32_t animationToggle;     // 0/1, flips every 200 ms

// Probes and aiming
extern int32_t hitTrailCellX, hitTrailCellY;    // trail cell a probe touched, else -1
extern int32_t aimTargetX, aimTargetY;          // target of BulletPatternAimed
