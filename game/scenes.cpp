/*******************************************************************************************
 *
 *  scenes.cpp - the scene frames outside play and their menu input
 *
 *  Every frame here draws its scene and ends with HandleSceneInput, which detects presses
 *  against the pad state stored by the previous menu frame (previousPressed) and carries
 *  out the scene's transitions. Play never stores the pad state, so the first menu frame
 *  after play compares with the last frame before it.
 *
 *  Depends on: the field, enemies, bullets and side panel for the continue screen; the
 *  stage set-up, reset and player placement for the transitions; the dialogue script and
 *  the ending pages; the sound and music tables.
 *
 *******************************************************************************************/
#include "game/scenes.h"

#include "game/bullets.h"
#include "game/dialogue.h"
#include "game/enemies.h"
#include "game/ending.h"
#include "game/field.h"
#include "game/items.h"
#include "game/player.h"
#include "game/score.h"
#include "game/sound.h"
#include "game/stages.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/kit.h"

int32_t titleImage = 0;
int32_t titleMenuImage = 0;
int32_t selectBackgroundImage = 0;
int32_t selectCharacterImage = 0;

namespace {

// previousPressed slots, and the order in which the menu tests run.
enum PressSlot : int32_t {
    SlotUp = 0,
    SlotDown = 1,
    SlotLeft = 2,
    SlotRight = 3,
    SlotButton1 = 4,
    SlotButton2 = 5,
};

struct SlotBit {
    int32_t slot;
    PadWord bit;
};

constexpr SlotBit menuTestOrder[] = {
    {SlotUp, PadUp}, {SlotDown, PadDown}, {SlotRight, PadRight},
    {SlotLeft, PadLeft}, {SlotButton1, PadButton1}, {SlotButton2, PadButton2},
};

constexpr SlotBit storedSlots[] = {
    {SlotUp, PadUp}, {SlotDown, PadDown}, {SlotLeft, PadLeft},
    {SlotRight, PadRight}, {SlotButton1, PadButton1}, {SlotButton2, PadButton2},
};

constexpr int32_t TitleItemStory = 0;
constexpr int32_t TitleItemExtra = 1;
constexpr int32_t TitleItemQuit = 2;
constexpr int32_t ContinueYes = 0;
constexpr int32_t EndingStaffPage = 26;
constexpr int32_t EndingClearPage = 27;

bool NewlyPressed(PadWord pad, const SlotBit &s) {
    return (pad & s.bit) != 0 && previousPressed[s.slot] == 0;
}

//------------------------------------------------------------------------------------------
// Title and select input: one test per direction or button
//------------------------------------------------------------------------------------------
void TitleTest(int32_t slot) {
    switch (slot) {
        case SlotUp:
            if (gameCleared == 0) menuCursor = TitleItemStory;
            else if (menuCursor > 0) menuCursor -= 1;
            TriggerSound(SoundEffectEnter);
            break;
        case SlotDown:
            if (gameCleared == 0) menuCursor = TitleItemQuit;
            else if (menuCursor < TitleItemQuit) menuCursor += 1;
            TriggerSound(SoundEffectEnter);
            break;
        case SlotRight:
            menuCursor = TitleItemStory;
            TriggerSound(SoundEffectEnter);
            break;
        case SlotLeft:
            menuCursor = TitleItemQuit;
            TriggerSound(SoundEffectEnter);
            break;
        case SlotButton1:
            if (menuCursor == TitleItemStory) StartSelect(GameModeStory);
            else if (menuCursor == TitleItemExtra) StartSelect(GameModeExtra);
            else if (menuCursor == TitleItemQuit) quitRequested = 1;
            break;
        case SlotButton2:
            menuCursor = TitleItemQuit;
            break;
        default: break;
    }
}

void ChooseHeroine(void) {
    TriggerSound(SoundEffectLoad);
    character = menuCursor;
    backgroundDrawn = 0;
    FreeSelectImages();
    ResetStage();
    PlacePlayerAtStart();
    if (gameMode == GameModeStory) {
        stage = 0;
        scene = SceneDialogue;
    } else {
        // The extra stage has no dialogue before it and is played at full speed.
        stage = StageExtra;
        StartPlay();
        SetUpStage(StageExtra);
        speedLevel = SpeedLevelMax;
    }
}

void SelectTest(int32_t slot) {
    switch (slot) {
        case SlotUp:
        case SlotDown:
        case SlotRight:
        case SlotLeft:
            menuCursor ^= 1;
            backgroundDrawn = 0;  // the background goes under the other half again
            TriggerSound(SoundEffectSelect);
            break;
        case SlotButton1: ChooseHeroine(); break;
        case SlotButton2:
            ReturnToTitle();
            FreeSelectImages();
            EnterTitle();
            break;
        default: break;
    }
}

//------------------------------------------------------------------------------------------
// Dialogue, result, continue and ending input
//------------------------------------------------------------------------------------------
bool AdvanceRequested(PadWord pad) {
    return NewlyPressed(pad, {SlotButton1, PadButton1}) || (pad & PadButton2) != 0 ||
           dialogueEnd == DialogueEndAutoAdvance;
}

void DialogueInput(PadWord pad) {
    if (!AdvanceRequested(pad)) return;
    if (lineIndex == LinePostClear) scene = SceneResult;
    else if (dialogueEnd == DialogueEndRunning) lineIndex += 1;
    else StartPlay();
}

void ResultInput(PadWord pad) {
    if (!NewlyPressed(pad, {SlotButton1, PadButton1})) return;
    switch (stage) {
        case 2: stage = (character == CharacterSayle) ? 3 : 4; break;
        case 3:
        case 4: stage = 5; break;
        case 6:
            ResetStage();
            backgroundDrawn = 0;
            lineIndex = 0;
            scene = SceneEnding;
            break;
        case StageExtra:
            ReturnToTitle();
            EnterTitle();
            break;
        default: stage += 1; break;
    }
    if (scene != SceneTitle && scene != SceneEnding) {
        ResetStage();
        scene = SceneDialogue;
        backgroundDrawn = 0;
        PlacePlayerAtStart();
    }
}

void ContinueInput(PadWord pad) {
    if (NewlyPressed(pad, {SlotUp, PadUp})) menuCursor = 0;
    if (NewlyPressed(pad, {SlotDown, PadDown})) menuCursor = 1;
    if (NewlyPressed(pad, {SlotRight, PadRight})) menuCursor ^= 1;
    if (NewlyPressed(pad, {SlotLeft, PadLeft})) menuCursor ^= 1;
    if (!NewlyPressed(pad, {SlotButton1, PadButton1})) return;
    score = 0;
    if (menuCursor == ContinueYes) {
        // The same stage again, from the first line of its dialogue.
        TriggerSound(SoundEffectLoad);
        ResetStage();
        scene = SceneDialogue;
        backgroundDrawn = 0;
        PlacePlayerAtStart();
        lives = StartLives;
        if (speedLevel > 0) speedLevel -= 1;
    } else {
        ReturnToTitle();
        EnterTitle();
    }
}

void EndingInput(PadWord pad) {
    if (!AdvanceRequested(pad)) return;
    lineIndex += 1;
    if (lineIndex == EndingStaffPage) {
        DeleteImage(endingImage, 0);
        endingImage = LoadImageFile(".\\res\\ending_staff.png");
    } else if (lineIndex == EndingClearPage) {
        DeleteImage(endingImage, 0);
        endingImage = LoadImageFile(".\\res\\ending_clear.png");
    } else if (lineIndex > EndingClearPage) {
        gameCleared = 1;
        DeleteImage(endingImage, 0);
        ReturnToTitle();
        EnterTitle();
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Shared steps of the transitions
//------------------------------------------------------------------------------------------
void EnterTitle(void) {
    menuCursor = 0;
    speedLevel = 0;
    lives = StartLives;
    titleImage = LoadImageFile(".\\res\\title.png");
    titleMenuImage = LoadImageFile(".\\res\\title2.png");
}

void FreeTitleImages(void) {
    DeleteImage(titleImage, 0);
    DeleteImage(titleMenuImage, 0);
}

void LoadSelectImages(void) {
    menuCursor = 0;
    selectBackgroundImage = LoadImageFile(".\\res\\selectBG.png");
    selectCharacterImage = LoadImageFile(".\\res\\selectCHARA.png");
}

void FreeSelectImages(void) {
    DeleteImage(selectBackgroundImage, 0);
    DeleteImage(selectCharacterImage, 0);
}

void StartSelect(int32_t mode) {
    backgroundDrawn = 0;
    TriggerSound(SoundEffectLoad);
    scene = SceneSelect;
    FreeTitleImages();
    LoadSelectImages();
    gameMode = mode;
}

void StartPlay(void) {
    dialogueEnd = DialogueEndRunning;
    lineIndex = 0;
    scene = ScenePlay;
    secondTimer = static_cast<int32_t>(ClockMilliseconds(0));
    tickTimer = static_cast<int32_t>(ClockMilliseconds(0));
}

void ReturnToTitle(void) {
    TriggerSound(SoundEffectCancel);
    scene = SceneTitle;
    menuCursor = 0;
    backgroundDrawn = 0;
}

// The title and the select screen run their tests one after the other, each looking at the
// scene afresh: button 1 on the title enters the select screen and a button 2 in the same
// call leaves it again. The other scenes run only their own input: a move into the dialogue
// or into play never also runs that scene's input in the same call (a continue answered yes
// always starts the dialogue at line 0, even with button 2 held).
void HandleSceneInput(PadWord pad) {
    switch (scene) {
        case SceneTitle:
        case SceneSelect:
            for (const SlotBit &test : menuTestOrder) {
                if (!NewlyPressed(pad, test)) continue;
                if (scene == SceneTitle) TitleTest(test.slot);
                else if (scene == SceneSelect) SelectTest(test.slot);
            }
            break;
        case SceneDialogue: DialogueInput(pad); break;
        case SceneResult: ResultInput(pad); break;
        case SceneContinue: ContinueInput(pad); break;
        case SceneEnding: EndingInput(pad); break;
        default: break;
    }
    for (const SlotBit &s : storedSlots) previousPressed[s.slot] = (pad & s.bit) ? 1 : 0;
}

//------------------------------------------------------------------------------------------
// Scene frames
//------------------------------------------------------------------------------------------
void RunTitleFrame(void) {
    SwitchMusicTrack(MusicTrackTitle);
    if (backgroundDrawn == 0) {
        DrawImage(0, 0, titleImage, 0);
        backgroundDrawn = 1;
    }
    for (int32_t i = 0; i < 3; i++) {
        if (i == TitleItemExtra && gameCleared != 1) continue;
        DrawImagePart(80, 280 + 130 * i, i == menuCursor ? 350 : 0, 80 * i, 350, 80,
                      titleMenuImage, 1, 0);
    }
    HandleSceneInput(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
}

void RunSelectFrame(void) {
    SwitchMusicTrack(MusicTrackTitle);
    if (backgroundDrawn == 0) {
        DrawImage(0, 0, selectBackgroundImage, 0);
        backgroundDrawn = 1;
    }
    DrawImagePart(0, 0, menuCursor == 0 ? 0 : 1024, 0, 1024, 768, selectCharacterImage, 1, 0);
    HandleSceneInput(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
}

void RunDialogueFrame(void) {
    SwitchMusicTrack(MusicTrackDialogue);
    if (backgroundDrawn == 0) {
        DrawFieldFrame();
        if (lineIndex == LinePostClear) {
            DrawImage(FieldOriginX, FieldOriginY, capturedPicture, 0);
        } else {
            SetUpStage(stage);
            DrawImage(FieldOriginX, FieldOriginY, uncapturedPicture, 0);
            DrawSidePanel();
        }
        backgroundDrawn = 1;
    }
    DrawImage(14, 660, commonImages[1], 0);  // the message window erases the last rows
    RunDialogueScript();
    DrawImagePart(14, 662, leftPortraitX, leftPortraitY, 100, 100, commonImages[0], 1, 0);
    DrawImagePart(714, 662, rightPortraitX, rightPortraitY, 100, 100, commonImages[0], 1, 0);
    HandleSceneInput(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
}

void RunResultFrame(void) {
    SwitchMusicTrack(MusicTrackNone);
    KitColor white = MakeColor(255, 255, 255);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, MakeColor(0, 0, 0), 1);
    DrawTextFormatted(250, 208, white, "CLEAR BONUS:%d", static_cast<int>(clearBonus));
    DrawTextFormatted(250, 240, white, " YOUR SCORE:%d", static_cast<int>(score));
    DrawTextFormatted(250, 276, white, " PERCENTAGE:%d.%d", static_cast<int>(perMille / 10),
                      static_cast<int>(perMille % 10));
    DrawTextFormatted(250, 340, white, "please push any key...");
    HandleSceneInput(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
}

void RunContinueFrame(void) {
    // The translucent overlay needs a fresh field under it every frame. Counts may go below
    // 0 here: both answers reset the stage before play reads them again.
    DrawFieldFrame();
    DrawAllCells();
    for (std::array<int32_t, FieldHeightCells> &counts : redrawGrid) {
        for (int32_t &count : counts) count -= 1;
    }
    DrawEnemies();
    DrawBullets();
    DrawSidePanel();
    SetBlend(BlendModeAlpha, 160);
    DrawImage(FieldOriginX, FieldOriginY, commonImages[3], 1);
    SetBlend(BlendModeNone, 0);
    DrawImage(189, 317, commonImages[4], 1);
    for (int32_t i = 0; i < 2; i++)
        DrawImagePart(342, 431 + 100 * i, i == menuCursor ? 0 : 136, 38 * i, 136, 38, yesNoImage, 1, 0);
    HandleSceneInput(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
}

void RunEndingFrame(void) {
    SwitchMusicTrack(MusicTrackEnding);
    RunEndingPage();
    HandleSceneInput(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)));
}
