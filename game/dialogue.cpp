/*******************************************************************************************
 *
 *  dialogue.cpp - the dialogue scene's script: rows of the current line, portraits, end
 *
 *  Depends on: the scripts (dialogue_script), the kit's text drawing, gameFont.
 *
 *  Notes: called once every dialogue frame, after the message window and before the two
 *  portraits are drawn and the frame's input is read, so the cells and dialogueEnd set here
 *  are the ones that frame uses. Nothing is kept between calls: a cell that a call does not
 *  write keeps what the last line shown left in it.
 *
 *******************************************************************************************/
#include "game/dialogue.h"

#include "game/dialogue_script.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/kit.h"

namespace {

void SetCells(int32_t leftX, int32_t leftY, int32_t rightX, int32_t rightY) {
    leftPortraitX = leftX;
    leftPortraitY = leftY;
    rightPortraitX = rightX;
    rightPortraitY = rightY;
}

// The speaker's cell in the speaking column, the other one's in the listening column.
void SetPortraitCells(const DialogueScript &script, int32_t index, int32_t heroineRow) {
    const int32_t opponentRow = portraitRows[size_t(script.opponent)];
    if (index == 0) {
        SetCells(PortraitSpeakingX, script.heroineOnTitle ? heroineRow : portraitRows[PortraitNone],
                 PortraitSpeakingX, portraitRows[PortraitNone]);
        return;
    }
    if (index == LinePostClear) {
        SetCells(PortraitSpeakingX, heroineRow, PortraitListeningX, opponentRow);
        return;
    }
    if (index < 0 || index >= int32_t(script.lines.size())) return;  // no such line
    if (index == 1 && script.opponentEntersLate) {
        SetCells(PortraitSpeakingX, heroineRow, PortraitSpeakingX, portraitRows[PortraitNone]);
        return;
    }
    if (script.lines[size_t(index)].speaker == SpeakerOpponent)
        SetCells(PortraitListeningX, heroineRow, PortraitSpeakingX, opponentRow);
    else
        SetCells(PortraitSpeakingX, heroineRow, PortraitListeningX, opponentRow);
}

}  // namespace

void RunDialogueScript(void) {
    const int32_t heroineRow =
        portraitRows[character == CharacterSayle ? PortraitSayle : PortraitBrelka];
    if (lineIndex == 0) {
        leftPortraitX = PortraitSpeakingX;
        leftPortraitY = portraitRows[PortraitNone];
    } else {
        leftPortraitY = heroineRow;
    }

    const int32_t found = FindDialogueScript(character, stage);
    if (found < 0) {
        // No script (the stage this heroine skips, the extra stage): one press starts
        // play, and the text after a clear passes at once.
        dialogueEnd = lineIndex == LinePostClear ? DialogueEndAutoAdvance : DialogueEndLastLine;
        return;
    }
    const DialogueScript &script = dialogueScripts[size_t(found)];
    SetPortraitCells(script, lineIndex, heroineRow);
    for (int32_t row = 0; row < DialogueRowsPerLine; row++) {
        const char *text = DialogueRowText(found, lineIndex, row);
        if (text == nullptr) break;
        DrawDialogueRow(text, row);
    }
    if (lineIndex == int32_t(script.lines.size()) - 1)
        dialogueEnd = DialogueEndLastLine;
    else if (lineIndex == LinePostClear && ScriptLineRowCount(script.afterClear) == 0)
        dialogueEnd = DialogueEndAutoAdvance;
}

void DrawDialogueRow(const char *text, int32_t row) {
    DrawTextWithFont(DialogueRowX, TextRowY + 32 * row, text, MakeColor(255, 255, 255), gameFont, 0,
                     0);
}
