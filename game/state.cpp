// state.cpp - the shared variables with their values at program start.
#include "game/state.h"

int32_t playerSpriteWidth = 24;
int32_t playerSpriteHeight = 32;
int32_t playerSpriteOffsetX = -11;
int32_t playerSpriteOffsetY = -30;
int32_t playerHitOffsetX = 8;
int32_t playerHitOffsetY = 12;
int32_t playerHitWidth = 8;
int32_t playerHitHeight = 8;

int32_t scene = SceneTitle;
int32_t quitRequested = 0;
int32_t stage = 0;
int32_t character = CharacterSayle;
int32_t gameMode = GameModeStory;
int32_t backgroundDrawn = 0;
int32_t lineIndex = 0;
int32_t dialogueEnd = DialogueEndRunning;
int32_t leftPortraitX = 0, leftPortraitY = 0;
int32_t rightPortraitX = 0, rightPortraitY = 0;
int32_t endingPageLoaded = -1;
// Zero means no ending text file is open. GameShutDown closes the file only when this is non-zero.
int32_t endingTextHandle = 0;
std::array<int32_t, 8> previousPressed = {};
// SwitchMusicTrack skips any request whose key equals this. So a first MusicTrackNone request (key
// -1) does nothing, while the first title request (key 0) differs and starts the title music.
int32_t currentMusicKey = -1;

int32_t playerMode = 0;
int32_t playerX = 0;
int32_t playerY = 0;
// Same storage as playerY, so moving a menu cursor changes playerY, and the reverse.
int32_t &menuCursor = playerY;
int32_t respawnX = 0, respawnY = 0;
int32_t walkCounter = 0;
int32_t playerFacing = 4;           // DirectionDown
int32_t pendingMoveDirection = 0;
int32_t pendingMoveCount = 0;

// Any value other than HurryLevelNone makes SwitchMusicTrack add MusicHurryOffset to its key and
// play the hurry file.
int32_t hurryLevel = HurryLevelNone;
int32_t lives = StartLives;
int32_t speedLevel = 0;
int32_t score = 0;
int32_t highScore = 0;
int32_t gameCleared = 0;
int32_t capturedCount = 0;
int32_t perMilleDivisor = PerMilleDivisor;
int32_t perMille = 0;
int32_t clearBonus = 0;

int32_t timeLeft = 0;
int32_t secondTimer = 0;
int32_t tickTimer = 0;
int32_t animationToggle = 0;

int32_t hitTrailCellX = 0, hitTrailCellY = 0;
int32_t aimTargetX = 0, aimTargetY = 0;
