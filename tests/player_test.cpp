// The player: sub-steps, walking the border, cutting, drawing, retracting, closing, the hit.
#include <gtest/gtest.h>

#include "game/capture.h"
#include "tests/support/play_fixture.h"

namespace {

// Drives the player by single decisions from the start at pixel 400, 599, cell (200, 299) on the
// bottom border.
class PlayerTest : public PlayFixture {
protected:
    // One decision, then the 2-pixel move it started (the frame's later decisions hold nothing).
    void Decide(PadWord pad) {
        StepPlayer(pad);
        UpdatePlayer(0);
    }

    // From the start point: button 1 and up, then `cells` - 1 more steps up.
    void CutUp(int32_t cells) {
        StepPlayer(PadUp | PadButton1);     // on the border: button 1 held
        StepPlayer(PadUp | PadButton1);     // the first trail cell
        UpdatePlayer(0);
        // Each Decide adds one cell, so CutUp(n) leaves trailLength n. For n = 2 the player stands
        // at pixel row 595.
        for (int32_t i = 1; i < cells; i++) Decide(PadUp);
    }

    // The grid is indexed [x][y] with 400 columns and 300 rows, and all four outer lines must
    // still be border.
    bool RingIntact() {
        for (int32_t x = 0; x < FieldWidthCells; x++)
            if (fieldGrid[x][0] != CellBorder || fieldGrid[x][299] != CellBorder) return false;
        for (int32_t y = 0; y < FieldHeightCells; y++)
            if (fieldGrid[0][y] != CellBorder || fieldGrid[399][y] != CellBorder) return false;
        return true;
    }
};

}  // namespace

// Sayle takes 4 sub-steps on the border or holding the cut and 6 while drawing, while Brelka takes
// 6 and 4. Each speed level adds 2, so Sayle drawing at speed 3 takes 6 + 6 = 12.
TEST_F(PlayerTest, SubStepsByHeroineModeAndSpeed) {
    struct Case {
        int32_t character, mode, speed, steps;
    };
    const Case cases[] = {
        {CharacterSayle, PlayerModeOnBorder, 0, 4},   {CharacterSayle, PlayerModeDrawing, 0, 6},
        {CharacterSayle, PlayerModeCutHeld, 0, 4},    {CharacterSayle, PlayerModeDrawing, 3, 12},
        {CharacterSayle, PlayerModeOnBorder, 3, 10},  {CharacterBrelka, PlayerModeOnBorder, 0, 6},
        {CharacterBrelka, PlayerModeDrawing, 0, 4},   {CharacterBrelka, PlayerModeOnBorder, 3, 12},
        {CharacterBrelka, PlayerModeDrawing, 2, 8},
    };
    for (const Case &c : cases) {
        character = c.character;
        playerMode = c.mode;
        speedLevel = c.speed;
        EXPECT_EQ(PlayerSubSteps(), c.steps)
            << "character " << c.character << " mode " << c.mode << " speed " << c.speed;
    }
    // A cell costs a decision and two 1-pixel moves: 12 sub-steps walk 8 pixels, 18 walk 12.
    character = CharacterSayle;
    playerMode = PlayerModeOnBorder;
    speedLevel = 0;
    for (int32_t frame = 0; frame < 3; frame++) UpdatePlayer(PadRight);
    EXPECT_EQ(playerX, 408);
    // Brelka continues from Sayle's 408, so six more cells end at 420.
    character = CharacterBrelka;
    for (int32_t frame = 0; frame < 3; frame++) UpdatePlayer(PadRight);
    EXPECT_EQ(playerX, 420);
    EXPECT_EQ(playerY, 599);
}

TEST_F(PlayerTest, BorderWalkTakesTheFirstHeldDirectionOnly) {
    // Up and left: up counts; the cell above is not border, so the player walks in place.
    UpdatePlayer(PadUp | PadLeft);
    EXPECT_EQ(playerX, 400);
    EXPECT_EQ(playerY, 599);
    EXPECT_EQ(playerFacing, DirectionUp);
    EXPECT_GT(walkCounter, 0);
    // A frame with no direction ends the walk in place and resets walkCounter.
    UpdatePlayer(0);
    EXPECT_EQ(walkCounter, 0);
}

TEST_F(PlayerTest, ACutStartedWithButton1InTheSameFrame) {
    // Up with button 1 on the border reaches the drawing mode within this single frame.
    UpdatePlayer(PadUp | PadButton1);   // Sayle on the border: 4 sub-steps
    EXPECT_EQ(playerMode, PlayerModeDrawing);
    EXPECT_EQ(fieldGrid[200][298], CellTrailUp);
    EXPECT_EQ(redrawGrid[200][298], 2);
    EXPECT_EQ(trailLength, 1);
    EXPECT_EQ(playerY, 597) << "second sub-step wrote the cell, the last two walked onto it";
}

// Button 1 alone enters the held-cut mode. A step right with it held still walks the border 2
// pixels, and releasing it returns to the plain border mode.
TEST_F(PlayerTest, ButtonHeldWalksTheBorderAndReleaseReturnsToIt) {
    StepPlayer(PadButton1);
    EXPECT_EQ(playerMode, PlayerModeCutHeld);
    StepPlayer(PadRight | PadButton1);
    UpdatePlayer(PadButton1);
    EXPECT_EQ(playerX, 402);
    EXPECT_EQ(playerMode, PlayerModeCutHeld);
    EXPECT_EQ(playerFacing, DirectionRight);
    StepPlayer(0);
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
}

// Each case blocks the step from (200, 297) to (200, 296) a different way: trail at both diagonals
// beyond it, an item at pixel (390, 570), or a captured cell. The step is refused and the player
// walks in place.
TEST_F(PlayerTest, RefusedSteps) {
    struct Case {
        const char *name;
        void (*setUp)();
        PadWord pad;
    };
    const Case cases[] = {
        {"two diagonal trail cells",
         [] {
             fieldGrid[199][295] = CellTrailRight;
             fieldGrid[201][295] = CellTrailLeft;
         },
         PadUp},
        {"an item on the target", [] { items[0] = {ItemTypePoints100, 0, 390, 570, 0}; }, PadUp},
        {"captured cell", [] { fieldGrid[200][296] = CellCaptured; }, PadUp},
    };
    for (const Case &c : cases) {
        ResetStage();
        // Items are cleared for each case because the second case places one.
        items = {};
        PlacePlayerAtStart();
        CutUp(2);   // cells 298 and 297, the player on 297
        ASSERT_EQ(trailLength, 2) << c.name;
        c.setUp();
        StepPlayer(c.pad);
        EXPECT_EQ(pendingMoveCount, 0) << c.name;
        EXPECT_EQ(playerY, 595) << c.name;
        EXPECT_EQ(trailLength, 2) << c.name;
        EXPECT_NE(fieldGrid[200][296], CellTrailUp) << c.name;
        EXPECT_GT(walkCounter, 0) << c.name << ": walks in place";
    }
    // One diagonal trail cell is allowed.
    ResetStage();
    PlacePlayerAtStart();
    CutUp(2);
    fieldGrid[199][295] = CellTrailRight;
    Decide(PadUp);
    EXPECT_EQ(fieldGrid[200][296], CellTrailUp);
}

// Stepping back onto the last trail cell erases it, so three downs undo a three-cell line and the
// grid matches its saved copy.
TEST_F(PlayerTest, RetractingErasesTheLineCellByCell) {
    const CellGrid start = fieldGrid;
    CutUp(3);
    EXPECT_EQ(trailLength, 3);
    Decide(PadDown);
    EXPECT_EQ(playerY, 595);
    EXPECT_EQ(fieldGrid[200][296], CellEmpty);
    EXPECT_EQ(trailLength, 2);
    Decide(PadDown);
    EXPECT_EQ(trailLength, 1);
    Decide(PadDown);
    EXPECT_EQ(playerY, 599);
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_EQ(trailLength, 0);
    EXPECT_TRUE(fieldGrid == start);
}

TEST_F(PlayerTest, EnteringTrailOtherThanBehindIsRefused) {
    CutUp(2);                   // (200,298), (200,297)
    Decide(PadRight);           // (201,297)
    Decide(PadUp);              // (201,296)
    Decide(PadLeft);            // (200,296), entered moving left
    ASSERT_EQ(fieldGrid[200][296], CellTrailLeft);
    // (200, 297) is trail but not the most recent cell, so the step onto it is refused and the
    // five cells stay.
    StepPlayer(PadDown);        // (200,297) is trail but not the way back
    EXPECT_EQ(pendingMoveCount, 0);
    EXPECT_EQ(fieldGrid[200][296], CellTrailLeft);
    EXPECT_EQ(trailLength, 5);
}

// Coming straight back from a one-cell line restores the grid, captures nothing and plays no
// sound.
TEST_F(PlayerTest, AOneCellLineLeavesTheFieldAsItWas) {
    const CellGrid start = fieldGrid;
    CutUp(1);
    EXPECT_EQ(fieldGrid[200][298], CellTrailUp);
    Decide(PadDown);
    EXPECT_TRUE(fieldGrid == start);
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_EQ(playerY, 599);
    EXPECT_EQ(capturedCount, BorderCellCount);
    EXPECT_EQ(CountCalls("PlayEffectFile"), 0);
}

// The four trail cells, two columns by two rows, enclose no empty cell. So nothing is captured,
// the trail stays in the grid, and load.mp3 plays once.
TEST_F(PlayerTest, AClosingThatEnclosesNothingKeepsTheTrailAndAsksForTheLoadSound) {
    PlaceBoss(100, 100);
    CutUp(2);
    Decide(PadRight);           // (201,297)
    Decide(PadDown);            // (201,298)
    // Cleared so the check below shows that the closing marks this cell again.
    redrawGrid[201][298] = 0;
    Decide(PadDown);            // onto the bottom border: a closing of four cells
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_EQ(playerX, 402);
    EXPECT_EQ(playerY, 599);
    EXPECT_EQ(trailLength, 0);
    EXPECT_EQ(fieldGrid[200][298], CellTrailUp);
    EXPECT_EQ(fieldGrid[201][298], CellTrailDown);
    EXPECT_EQ(redrawGrid[201][298], 2);
    EXPECT_EQ(capturedCount, BorderCellCount);
    EXPECT_EQ(CountCalls("PlayEffectFile .\\res\\load.mp3"), 1);
}

// The line up column 200 leaves columns 1 to 199 of rows 1 to 298 on the boss's side. Everything
// else is captured, including the enemy at 700, 300. The line becomes border, the enemy ends with
// attackId 0 and the score is 1000.
TEST_F(PlayerTest, AClosingCapturesAndCollects) {
    PlaceBoss(100, 150);
    PlaceEnemy(1, 700, 300);
    CutUp(298);                 // a line up column 200 to row 1
    ASSERT_EQ(trailLength, 298);
    Decide(PadUp);              // reaches the top border
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_EQ(playerY, 1);
    EXPECT_EQ(capturedCount, 120000 - 199 * 298);
    EXPECT_EQ(fieldGrid[300][150], CellCaptured);
    EXPECT_EQ(fieldGrid[200][150], CellBorder);
    EXPECT_EQ(enemies[1].attackId, 0);
    EXPECT_EQ(score, 1000);
}

// The first drawing step refused leaves the player drawing on a border cell with no trail:
// the border cell must stay border and the player inside the field.
TEST_F(PlayerTest, ARefusedFirstStepNeverOpensTheBorder) {
    struct Case {
        const char *name;
        PadWord pad;
        int32_t mode, x, y;
    };
    const Case cases[] = {
        {"toward another border cell", PadLeft, PlayerModeOnBorder, 398, 599},
        {"no direction", 0, PlayerModeOnBorder, 400, 599},
        {"toward the blocked cell again", PadUp, PlayerModeDrawing, 400, 599},
        {"toward the outside", PadDown, PlayerModeDrawing, 400, 599},
    };
    for (const Case &c : cases) {
        ResetStage();
        PlacePlayerAtStart();
        // A line along row 297 that no capture took: cutting up from below is refused.
        FillCells(150, 297, 250, 297, CellTrailRight);
        // The first press enters the held-cut mode. The second enters drawing, but the step up is
        // refused, which leaves the player drawing with no trail and nothing pending.
        StepPlayer(PadUp | PadButton1);
        StepPlayer(PadUp | PadButton1);
        ASSERT_EQ(playerMode, PlayerModeDrawing) << c.name;
        ASSERT_EQ(trailLength, 0) << c.name;
        ASSERT_EQ(pendingMoveCount, 0) << c.name;
        StepPlayer(c.pad);
        // For the left case the finishing frame gets no pad, so only the started 2-pixel move runs
        // and the player stops at 398.
        UpdatePlayer(c.pad == PadLeft ? 0 : c.pad);
        EXPECT_EQ(playerMode, c.mode) << c.name;
        EXPECT_EQ(playerX, c.x) << c.name;
        EXPECT_EQ(playerY, c.y) << c.name;
        EXPECT_TRUE(RingIntact()) << c.name;
        // The interior has 398 * 298 cells, and the row-297 line covers 101 of them, columns 150
        // to 250.
        EXPECT_EQ(CountCells(fieldGrid, CellEmpty), 398 * 298 - 101) << c.name;
    }
}

// The hit moves the player to the respawn point, cancels the pending move, erases the trail,
// leaves lives at 1 and plays cancel.mp3. With lives at 0, a hit drops them to -1 and opens the
// continue scene with the cursor at 0.
TEST_F(PlayerTest, AHitSendsThePlayerBackAndCostsALife) {
    respawnX = 402;
    respawnY = 599;
    CutUp(3);
    playerMode = PlayerModeHit;
    pendingMoveCount = 1;
    HandlePlayerHit();
    EXPECT_EQ(playerX, 402);
    EXPECT_EQ(playerY, 599);
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_EQ(pendingMoveCount, 0);
    EXPECT_EQ(CountCells(fieldGrid, CellTrailUp), 0);
    EXPECT_EQ(lives, 1);
    EXPECT_EQ(scene, ScenePlay);
    EXPECT_EQ(CountCalls("PlayEffectFile .\\res\\cancel.mp3"), 1);

    lives = 0;
    HandlePlayerHit();
    EXPECT_EQ(lives, -1);
    EXPECT_EQ(scene, SceneContinue);
    EXPECT_EQ(menuCursor, 0);
}

// The held-cut step right that started before the scene change still finishes at 402, but the
// dialogue frame takes no new step even with right held.
TEST_F(PlayerTest, OutsidePlayPendingMovesFinishButNothingIsDecided) {
    StepPlayer(PadButton1);
    StepPlayer(PadRight | PadButton1);
    scene = SceneDialogue;
    UpdatePlayer(PadRight | PadButton1);
    EXPECT_EQ(playerX, 402);
    EXPECT_EQ(pendingMoveCount, 0);
}

// PlacePlayerAtStart sets position, mode, trail length and hurry level whatever they held before.
TEST_F(PlayerTest, PlacingThePlayerStartsOnTheBorderWithNoLine) {
    playerMode = PlayerModeDrawing;
    trailLength = 7;
    hurryLevel = HurryLevelTimeUp;
    playerX = 10;
    PlacePlayerAtStart();
    EXPECT_EQ(playerX, PlayerStartX);
    EXPECT_EQ(playerY, PlayerStartY);
    EXPECT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_EQ(trailLength, 0);
    EXPECT_EQ(hurryLevel, HurryLevelNone);
}
