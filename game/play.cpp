// play.cpp - the play frame: music, the stage clock and tick, hurry levels, the respawn
// point, the draws, the clear test and the updates, in that order.
#include "game/play.h"

#include "game/bullets.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/player.h"
#include "game/score.h"
#include "game/sound.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/kit.h"

namespace {

// A periodic timer whose reference takes the overshoot beyond the period on top rather than
// off it: the next event comes a period plus the overshoot after this frame. At most one
// event per frame, however long the stall. Clock values wrap: unsigned sums, signed
// differences.
bool TimerElapsed(int32_t &reference, uint32_t now, int32_t period) {
    const uint32_t ref = static_cast<uint32_t>(reference);
    if (static_cast<int32_t>(now - ref) < period) return false;
    reference = static_cast<int32_t>(2 * now - ref - static_cast<uint32_t>(period));
    return true;
}

}  // namespace

void RunPlayFrame(uint32_t now) {
    SwitchMusicTrack(stage == StageExtra ? MusicTrackExtraStage : MusicTrackStageBase + stage);

    if (TimerElapsed(secondTimer, now, SecondTickMs) && timeLeft > 0) timeLeft--;
    if (TimerElapsed(tickTimer, now, AnimationTickMs)) {
        animationToggle ^= 1;
        if (playerMode == PlayerModeDrawing) AddScore(1);
    }

    if (hurryLevel == HurryLevelNone && timeLeft < HurryWarnSeconds) {
        TriggerSound(SoundEffectChime);
        hurryLevel = HurryLevelWarned;
    } else if (hurryLevel == HurryLevelWarned && timeLeft < 1) {
        TriggerSound(SoundEffectChime);
        hurryLevel = HurryLevelTimeUp;
    }

    if (playerMode == PlayerModeOnBorder && ReadCellAtPixel(playerX, playerY) == CellBorder) {
        respawnX = playerX;
        respawnY = playerY;
    }

    DrawFieldFrame();
    RedrawDirtyCells();
    DrawItems();
    DrawPlayer();
    DrawEnemies();
    DrawBullets();
    DrawSidePanel();

    // The frame goes on after a clear: the updates below still run this frame.
    if (perMille >= ClearPerMille) {
        scene = SceneDialogue;
        lineIndex = LinePostClear;
        clearBonus = ComputeClearBonus();
        AddScore(static_cast<uint32_t>(clearBonus));
        backgroundDrawn = 0;
    }

    UpdatePlayer(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
    UpdateEnemies();
    UpdateBullets();
    ExpireItems();
}
