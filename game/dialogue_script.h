/*******************************************************************************************
 *
 *  dialogue_script.h - the twelve dialogue scripts: lines, speakers, rows, portraits
 *
 *  A script belongs to one (heroine, stage) pair of the story. Line 0 is the stage title;
 *  every other line is spoken by the heroine or the stage's opponent, in one to three rows.
 *  The line after a clear (lineIndex LinePostClear) is always the heroine's and may be empty.
 *
 *  The rows are written in UTF-8 and read as Shift-JIS: DialogueRowText converts all of
 *  them into fixed buffers on its first call, so nothing is allocated after that.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>
#include <span>

//------------------------------------------------------------------------------------------
// Portrait sheet: two columns and eight rows of 100 x 100 cells
//------------------------------------------------------------------------------------------
enum Portrait : int32_t {
    PortraitNone = 0,  // cell (0, 0) is black: no portrait
    PortraitSayle,
    PortraitBrelka,
    PortraitNocta,
    PortraitGlimsy,
    PortraitPupelle,
    PortraitHollin,
    PortraitVeyra,
};

// Source y of each portrait's row, indexed by Portrait.
constexpr std::array<int32_t, 8> portraitRows = {0, 100, 200, 300, 400, 500, 600, 700};

constexpr int32_t PortraitSpeakingX = 0;     // column of the one who speaks the line
constexpr int32_t PortraitListeningX = 100;  // column of the other one

//------------------------------------------------------------------------------------------
// Scripts
//------------------------------------------------------------------------------------------
constexpr int32_t DialogueScriptCount = 12;
constexpr int32_t DialogueRowsPerLine = 3;  // a line fills slots 0.., none skipped
constexpr int32_t DialogueRowBytes = 66;    // longest Shift-JIS row, NUL not counted
constexpr int32_t DialogueRowTotal = 229;   // every row of every script, titles included

enum Speaker : int32_t {
    SpeakerTitle = 0,  // line 0: the stage title
    SpeakerHeroine,
    SpeakerOpponent,
};

struct ScriptLine {
    Speaker speaker;
    std::array<const char8_t *, DialogueRowsPerLine> rows;  // UTF-8; nullptr after the last
};

struct DialogueScript {
    int32_t character;  // Character
    int32_t stage;
    Portrait opponent;
    bool heroineOnTitle;                // her speaking portrait already shows during the title
    bool opponentEntersLate;            // line 1 shows no opponent portrait, whoever speaks it
    std::span<const ScriptLine> lines;  // index 0 (the title) to the last index
    ScriptLine afterClear;              // the line at LinePostClear
};

extern const std::array<DialogueScript, DialogueScriptCount> dialogueScripts;

// Rows before the first nullptr.
constexpr int32_t ScriptLineRowCount(const ScriptLine &line) {
    int32_t count = 0;
    while (count < DialogueRowsPerLine && line.rows[size_t(count)] != nullptr) count++;
    return count;
}

int32_t FindDialogueScript(int32_t heroine,
                           int32_t stage);  // index in dialogueScripts, or -1 (no script)

// Row of a line in Shift-JIS, or nullptr past the line's rows or for a line the script has
// not (line LinePostClear is the line after the clear). A row that failed to convert is "".
const char *DialogueRowText(int32_t script, int32_t line, int32_t row);
int32_t DialogueRowsFailed(void);  // rows that did not convert or did not fit; converts first
