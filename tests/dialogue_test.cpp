// dialogue_test.cpp - the dialogue scripts' shape and Shift-JIS rows; the rows drawn, the
// portrait cells and dialogueEnd of each frame, read through the headless kit's call log.
#include "game/dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/dialogue_script.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

//------------------------------------------------------------------------------------------
// The shape every script must have
//------------------------------------------------------------------------------------------
struct Shape {
    // The expected layout of one script, listed in the same order as dialogueScripts.
    int32_t character;
    int32_t stage;
    Portrait opponent;
    // One digit per line gives that line's row count, so the string's length is the line count:
    // 121111212 is nine lines holding 12 rows.
    const char *rowsPerLine;  // index 0 to the last index
    const char *speakers;     // index 1 to the last index
    int32_t afterClearRows;
};

// Twelve scripts, six per heroine. Their line counts add up to 161, the row digits to 215 and the
// after-clear rows to 14, which gives 229 rows in all.
constexpr Shape shapes[] = {
    {CharacterSayle, 0, PortraitGlimsy, "121111212", "HOHOHOHO", 2},
    {CharacterSayle, 1, PortraitNocta, "1111111111", "HOHOHOHOH", 1},
    {CharacterSayle, 2, PortraitPupelle, "1111111111111", "HOHOHOHOHOHO", 0},
    {CharacterSayle, 3, PortraitBrelka, "11111111111111", "HOHOHOHOHOHOH", 1},
    {CharacterSayle, 5, PortraitHollin, "111111112111", "HOHOHHHOHOH", 2},
    {CharacterSayle, 6, PortraitVeyra, "12112312122131", "OHOHOHOHOHOOH", 0},
    {CharacterBrelka, 0, PortraitGlimsy, "1211211311", "HOHOHOHOH", 2},
    {CharacterBrelka, 1, PortraitNocta, "1111112122111", "OHOHOHOHOHOH", 2},
    {CharacterBrelka, 2, PortraitPupelle, "112122211321211", "HOHOHOHOHOHOHO", 0},
    {CharacterBrelka, 4, PortraitSayle, "12111111111123", "OHOHOHOHOHOHO", 2},
    {CharacterBrelka, 5, PortraitHollin, "121222221122111111", "HOHOHOHOHOHOHOHOH", 2},
    {CharacterBrelka, 6, PortraitVeyra, "1321222112222211321", "HOHOHOHOHOHOHOHOOH", 0},
};

// The one name form of each character, indexed by Portrait.
constexpr std::u8string_view names[] = {u8"",           u8"サイル", u8"ブレルカ", u8"ノクタ",
                                        u8"グリムジー", u8"プペル", u8"ホリン",   u8"ヴェイラ"};

// The full-width space that indents continuation rows, three bytes in UTF-8.
constexpr std::u8string_view FullWidthSpace = u8"　";
// The full-width colon that follows the speaker's name on a line's first row.
constexpr std::u8string_view FullWidthColon = u8"：";

// Counts UTF-8 code points by skipping the continuation bytes, those of the form 10xxxxxx.
int32_t CodePoints(std::u8string_view text) {
    int32_t count = 0;
    for (char8_t c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// "" when the row is well-formed Shift-JIS, else what is wrong with it.
std::string ShiftJisProblem(std::string_view row) {
    // A lead byte in 0x81-0x9F or 0xE0-0xFC needs a trail byte in 0x40-0xFC other than 0x7F. A
    // single byte passes unless it is a control byte, 0x7F, 0x80, 0xA0, or 0xFD and above.
    for (size_t i = 0; i < row.size(); i++) {
        auto b = uint8_t(row[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead) {
            if (i + 1 >= row.size()) return "lead byte without a trail byte at the end";
            // Consumes the trail byte, so the index reported for a bad trail is the trail's own.
            auto t = uint8_t(row[++i]);
            if (t < 0x40 || t > 0xFC || t == 0x7F) return "bad trail byte at " + std::to_string(i);
        } else if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD) {
            return "stray byte at " + std::to_string(i);
        }
    }
    return "";
}

// The number of full-width spaces a row starts with, in Shift-JIS.
int32_t LeadingFullWidthSpaces(std::string_view row) {
    // Counts 0x81 0x40 pairs at offsets 0, 2, 4 and so on; near the end substr returns fewer than
    // two bytes, which stops the loop.
    int32_t count = 0;
    while (row.substr(size_t(count) * 2, 2) == "\x81\x40") count++;
    return count;
}

// A trace label; line may be LinePostClear for the after-clear line.
std::string Label(int32_t script, int32_t line, int32_t row) {
    return "script " + std::to_string(script) + " line " + std::to_string(line) + " row " +
           std::to_string(row);
}

// The expected title row of each script, picked by the script's place among its heroine's six (s %
// 6).
const char *const titleRows[] = {
    "\x81\x7C\x82\x72\x82\x73\x82\x60\x82\x66\x82\x64\x81\x40\x82\x50\x81\x7C",
    "\x81\x7C\x82\x72\x82\x73\x82\x60\x82\x66\x82\x64\x81\x40\x82\x51\x81\x7C",
    "\x81\x7C\x82\x72\x82\x73\x82\x60\x82\x66\x82\x64\x81\x40\x82\x52\x81\x7C",
    "\x81\x7C\x82\x72\x82\x73\x82\x60\x82\x66\x82\x64\x81\x40\x82\x53\x81\x7C",
    "\x81\x7C\x82\x72\x82\x73\x82\x60\x82\x66\x82\x64\x81\x40\x82\x54\x81\x7C",
    "\x81\x7C\x82\x72\x82\x73\x82\x60\x82\x66\x82\x64\x81\x40\x82\x55\x81\x7C",
};

TEST(DialogueScriptShape, LinesRowsSpeakersAndOpponentsAsTheStoryTable) {
    // The table and the scripts must match in count before index s can pair them.
    ASSERT_EQ(std::size(shapes), dialogueScripts.size());
    int32_t lines = 0, rows = 0;
    for (size_t s = 0; s < dialogueScripts.size(); s++) {
        const DialogueScript &script = dialogueScripts[s];
        const Shape &shape = shapes[s];
        SCOPED_TRACE("script " + std::to_string(s));
        EXPECT_EQ(script.character, shape.character);
        EXPECT_EQ(script.stage, shape.stage);
        EXPECT_EQ(script.opponent, shape.opponent);
        // FindDialogueScript must give back index s for that script's heroine and stage.
        EXPECT_EQ(FindDialogueScript(shape.character, shape.stage), int32_t(s));
        // Asserted, so that the per-line loop below cannot read past the end of rowsPerLine.
        ASSERT_EQ(script.lines.size(), std::string_view(shape.rowsPerLine).size());
        for (size_t l = 0; l < script.lines.size(); l++) {
            EXPECT_EQ(ScriptLineRowCount(script.lines[l]), shape.rowsPerLine[l] - '0')
                << "line " << l;
            Speaker expected = l == 0                         ? SpeakerTitle
                               : shape.speakers[l - 1] == 'H' ? SpeakerHeroine
                                                              : SpeakerOpponent;
            EXPECT_EQ(script.lines[l].speaker, expected) << "line " << l;
            rows += ScriptLineRowCount(script.lines[l]);
        }
        EXPECT_EQ(script.afterClear.speaker, SpeakerHeroine);
        EXPECT_EQ(ScriptLineRowCount(script.afterClear), shape.afterClearRows);
        lines += int32_t(script.lines.size());
        rows += ScriptLineRowCount(script.afterClear);
    }
    // The sums of the shapes table: 161 lines and 229 rows.
    EXPECT_EQ(lines, 161);
    EXPECT_EQ(rows, DialogueRowTotal);
    EXPECT_EQ(rows, 229);

    // Only the title shows the heroine early, and only in Sayle's stage 3; the opponent enters
    // at line 2 in stages 0, 1, 2 and 5.
    for (const DialogueScript &script : dialogueScripts) {
        EXPECT_EQ(script.heroineOnTitle, script.character == CharacterSayle && script.stage == 3);
        bool late =
            script.stage == 0 || script.stage == 1 || script.stage == 2 || script.stage == 5;
        EXPECT_EQ(script.opponentEntersLate, late) << "stage " << script.stage;
    }
    // Sayle's stage 4, Brelka's stage 3 and the extra stage have none; any heroine but 0 is Brelka.
    EXPECT_EQ(FindDialogueScript(CharacterSayle, 4), -1);
    EXPECT_EQ(FindDialogueScript(CharacterBrelka, 3), -1);
    EXPECT_EQ(FindDialogueScript(CharacterSayle, StageExtra), -1);
    EXPECT_EQ(FindDialogueScript(CharacterBrelka, StageExtra), -1);
    EXPECT_EQ(FindDialogueScript(5, 4), FindDialogueScript(CharacterBrelka, 4));
}

// Row 0 of a spoken line must begin with the speaker's name and a full-width colon, with speech
// after them. Each later row must begin with exactly one full-width space per code point of the
// name, plus one for the colon, then text. A 3-code-point name gives 4 spaces, 12 UTF-8 bytes.
TEST(DialogueScriptShape, SpokenRowsStartWithTheNameOrLineUpUnderTheSpeech) {
    for (size_t s = 0; s < dialogueScripts.size(); s++) {
        const DialogueScript &script = dialogueScripts[s];
        auto check = [&](const ScriptLine &line, int32_t index) {
            if (line.speaker == SpeakerTitle) return;
            // The heroine's portrait follows the script's character; the opponent's comes from the
            // script itself.
            Portrait who =
                line.speaker == SpeakerHeroine
                    ? (script.character == CharacterSayle ? PortraitSayle : PortraitBrelka)
                    : script.opponent;
            std::u8string_view name = names[who];
            for (int32_t r = 0; r < ScriptLineRowCount(line); r++) {
                std::u8string_view row = line.rows[size_t(r)];
                SCOPED_TRACE(Label(int32_t(s), index, r));
                if (r == 0) {
                    std::u8string prefix = std::u8string(name) + std::u8string(FullWidthColon);
                    EXPECT_TRUE(row.starts_with(prefix));
                    EXPECT_GT(row.size(), prefix.size()) << "a name with no speech";
                    continue;
                }
                int32_t indent = CodePoints(name) + 1;
                for (int32_t i = 0; i < indent; i++)
                    EXPECT_EQ(row.substr(size_t(i) * FullWidthSpace.size(), FullWidthSpace.size()),
                              FullWidthSpace)
                        << "indent " << i;
                std::u8string_view rest = row.substr(size_t(indent) * FullWidthSpace.size());
                EXPECT_FALSE(rest.empty());
                EXPECT_FALSE(rest.starts_with(FullWidthSpace)) << "indented too far";
            }
        };
        for (size_t l = 0; l < script.lines.size(); l++) check(script.lines[l], int32_t(l));
        // The after-clear line goes through the same checks, labelled with the LinePostClear
        // index.
        check(script.afterClear, LinePostClear);
    }
}

// Checks the Shift-JIS rows that DialogueRowText hands out rather than the UTF-8 script. Each must
// exist, fit in DialogueRowBytes, be valid and follow the title or name-and-indent layout, and
// indexes out of range must give nullptr.
TEST(DialogueScriptShape, EveryRowConvertsToShortValidShiftJis) {
    // A nonzero DialogueRowsFailed stops the test before any row is read.
    ASSERT_EQ(DialogueRowsFailed(), 0);
    int32_t seen = 0;
    for (int32_t s = 0; s < DialogueScriptCount; s++) {
        const DialogueScript &script = dialogueScripts[size_t(s)];
        std::vector<int32_t> indexes;
        for (int32_t l = 0; l < int32_t(script.lines.size()); l++) indexes.push_back(l);
        // After every numbered line, the after-clear line is checked too, under LinePostClear.
        indexes.push_back(LinePostClear);
        for (int32_t l : indexes) {
            const ScriptLine &line =
                l == LinePostClear ? script.afterClear : script.lines[size_t(l)];
            int32_t count = ScriptLineRowCount(line);
            for (int32_t r = 0; r < count; r++) {
                SCOPED_TRACE(Label(s, l, r));
                const char *text = DialogueRowText(s, l, r);
                ASSERT_NE(text, nullptr);
                std::string_view row = text;
                EXPECT_FALSE(row.empty());
                EXPECT_LE(row.size(), size_t(DialogueRowBytes));
                EXPECT_EQ(ShiftJisProblem(row), "");
                if (l == 0) {
                    EXPECT_EQ(row, titleRows[s % 6])
                        << "the title's digit is the place in the story";
                } else if (r == 0) {
                    // The colon is searched for as its two Shift-JIS bytes; an even offset means
                    // the match starts where a two-byte character would.
                    size_t colon = row.find("\x81\x46");
                    ASSERT_NE(colon, std::string_view::npos);
                    EXPECT_EQ(colon % 2, 0u) << "the colon sits on a character boundary";
                    EXPECT_EQ(LeadingFullWidthSpaces(row), 0);
                } else {
                    // Continuation rows must start with at least four full-width spaces, enough to
                    // sit under the name and colon.
                    EXPECT_GT(LeadingFullWidthSpaces(row), 3);
                }
                seen++;
            }
            // Reading one past the last row, past the last line or at a negative index must return
            // nullptr.
            EXPECT_EQ(DialogueRowText(s, l, count), nullptr) << "past the last row";
        }
        EXPECT_EQ(DialogueRowText(s, int32_t(script.lines.size()), 0), nullptr)
            << "past the last line";
        EXPECT_EQ(DialogueRowText(s, -1, 0), nullptr);
        EXPECT_EQ(DialogueRowText(s, 0, -1), nullptr);
    }
    // Each of the DialogueRowTotal rows was visited exactly once.
    EXPECT_EQ(seen, DialogueRowTotal);
    EXPECT_EQ(DialogueRowText(-1, 0, 0), nullptr);
    EXPECT_EQ(DialogueRowText(DialogueScriptCount, 0, 0), nullptr);
}

//------------------------------------------------------------------------------------------
// Dialogue frames
//------------------------------------------------------------------------------------------
constexpr int32_t Kept = -7;  // a cell value the call must leave alone

// The four portrait cell globals gathered into one value, so a frame's cells compare in a single
// EXPECT.
struct Cells {
    int32_t leftX, leftY, rightX, rightY;
    bool operator==(const Cells &) const = default;
};

// Lets gtest print a Cells value when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Cells &c) {
    return out << "left (" << c.leftX << ", " << c.leftY << ") right (" << c.rightX << ", "
               << c.rightY << ")";
}

class DialogueFrame : public ::testing::Test {
protected:
    // Each test runs on the headless kit, whose call log records draw calls as text lines. The
    // font handle goes into gameFont, which the dialogue draws with.
    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        gameFont = CreateFontToHandle(nullptr, 18, 5, -1, -1, -1, 0, -1, -1);
        ASSERT_GT(gameFont, 0);
    }
    // Shuts the kit down and zeroes the globals that the frames set, so each test starts from
    // zero.
    void TearDown() override {
        EndKit();
        gameFont = 0;
        character = stage = lineIndex = dialogueEnd = 0;
    }

    // One frame's script at (heroine, stage, index), from cells nobody has written and
    // dialogueEnd 0; the rows it drew, as the log shows them.
    std::vector<std::string> Frame(int32_t heroine, int32_t stageNumber, int32_t index) {
        // Sets the story position and a running dialogueEnd, then fills the four cells with Kept
        // so any cell the frame leaves alone still reads Kept. It then runs one frame and keeps
        // only the DrawText log lines.
        character = heroine;
        stage = stageNumber;
        lineIndex = index;
        dialogueEnd = DialogueEndRunning;
        leftPortraitX = leftPortraitY = rightPortraitX = rightPortraitY = Kept;
        KitClearCallLog();
        RunDialogueScript();
        std::vector<std::string> drawn;
        for (const std::string &line : KitCallLog())
            if (line.starts_with("DrawText ")) drawn.push_back(line);
        return drawn;
    }

    static Cells CellsNow() {
        return {leftPortraitX, leftPortraitY, rightPortraitX, rightPortraitY};
    }

    // The log lines of every row of a line, slot 0 first.
    static std::vector<std::string> Expected(int32_t heroine, int32_t stageNumber, int32_t index) {
        // Builds the expected log lines from the UTF-8 script rows, with row r at x 129 and y 667
        // + 32 r: 667, 699 and 731 for slots 0 to 2. The script must exist for this heroine and
        // stage.
        const DialogueScript &s = dialogueScripts[size_t(FindDialogueScript(heroine, stageNumber))];
        const ScriptLine &line = index == LinePostClear ? s.afterClear : s.lines[size_t(index)];
        std::vector<std::string> rows;
        for (int32_t r = 0; r < ScriptLineRowCount(line); r++)
            rows.push_back("DrawText 129," + std::to_string(667 + 32 * r) + " " +
                           reinterpret_cast<const char *>(line.rows[size_t(r)]));
        return rows;
    }
};

TEST_F(DialogueFrame, EveryTitleDrawsOneRowWithBothCellsEmpty) {
    for (const DialogueScript &script : dialogueScripts) {
        SCOPED_TRACE("heroine " + std::to_string(script.character) + " stage " +
                     std::to_string(script.stage));
        std::vector<std::string> drawn = Frame(script.character, script.stage, 0);
        EXPECT_EQ(drawn, Expected(script.character, script.stage, 0));
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_TRUE(drawn[0].starts_with("DrawText 129,667 "));
        // Sayle's meeting with Brelka opens with Sayle already on screen.
        Cells expected = script.heroineOnTitle ? Cells{0, 100, 0, 0} : Cells{0, 0, 0, 0};
        EXPECT_EQ(CellsNow(), expected);
        EXPECT_EQ(dialogueEnd, DialogueEndRunning);
    }
    // Run alone after the loop, Sayle's stage 3 title still gives the same cells.
    Frame(CharacterSayle, 3, 0);
    EXPECT_EQ(CellsNow(), (Cells{0, 100, 0, 0}));
}

// Only the last numbered line sets DialogueEndLastLine; the line before it leaves the dialogue
// running.
TEST_F(DialogueFrame, TheLastLineDrawsItsRowsAndEndsTheDialogue) {
    for (const DialogueScript &script : dialogueScripts) {
        int32_t last = int32_t(script.lines.size()) - 1;
        SCOPED_TRACE("heroine " + std::to_string(script.character) + " stage " +
                     std::to_string(script.stage));
        EXPECT_EQ(Frame(script.character, script.stage, last - 1),
                  Expected(script.character, script.stage, last - 1));
        EXPECT_EQ(dialogueEnd, DialogueEndRunning);
        EXPECT_EQ(Frame(script.character, script.stage, last),
                  Expected(script.character, script.stage, last));
        EXPECT_EQ(dialogueEnd, DialogueEndLastLine);
    }
}

// One frame's inputs and what it must leave behind: the four cells, the number of rows drawn and
// dialogueEnd.
struct FrameCase {
    const char *what;
    int32_t heroine, stage, index;
    Cells cells;
    size_t rows;
    int32_t dialogueEnd;
};

// Each character keeps one Y value throughout this table: Sayle 100, Brelka 200, Nocta 300, Glimsy
// 400, Pupelle 500, Hollin 600, Veyra 700. Wherever both Y cells are set, an X of 100 sits on the
// side that is not speaking. Index 255 is the after-clear line. dialogueEnd 1 comes with the last
// line or a stage without a script, and 2 with an after-clear frame that draws nothing.
constexpr FrameCase frameCases[] = {
    {"Sayle 0, line 1: before Glimsy appears", CharacterSayle, 0, 1, {0, 100, 0, 0}, 2, 0},
    {"Sayle 0, line 2: Glimsy speaks", CharacterSayle, 0, 2, {100, 100, 0, 400}, 1, 0},
    {"Brelka 1, line 1: Nocta speaks, Brelka shown speaking",
     CharacterBrelka,
     1,
     1,
     {0, 200, 0, 0},
     1,
     0},
    {"Brelka 1, line 2: Brelka speaks", CharacterBrelka, 1, 2, {0, 200, 100, 300}, 1, 0},
    {"Brelka 1, line 3: Nocta speaks", CharacterBrelka, 1, 3, {100, 200, 0, 300}, 1, 0},
    {"Sayle 3, line 1: both on screen from line 1", CharacterSayle, 3, 1, {0, 100, 100, 200}, 1, 0},
    {"Brelka 4, line 1: Sayle speaks first", CharacterBrelka, 4, 1, {100, 200, 0, 100}, 2, 0},
    {"Sayle 5, line 5: Sayle", CharacterSayle, 5, 5, {0, 100, 100, 600}, 1, 0},
    {"Sayle 5, line 6: Sayle again", CharacterSayle, 5, 6, {0, 100, 100, 600}, 1, 0},
    {"Sayle 5, line 7: Sayle a third time", CharacterSayle, 5, 7, {0, 100, 100, 600}, 1, 0},
    {"Sayle 5, line 8: Hollin", CharacterSayle, 5, 8, {100, 100, 0, 600}, 2, 0},
    {"Sayle 6, line 1: Veyra speaks first", CharacterSayle, 6, 1, {100, 100, 0, 700}, 2, 0},
    {"Sayle 6, line 5: three rows", CharacterSayle, 6, 5, {100, 100, 0, 700}, 3, 0},
    {"Sayle 6, line 11: Veyra", CharacterSayle, 6, 11, {100, 100, 0, 700}, 1, 0},
    {"Sayle 6, line 12: Veyra again", CharacterSayle, 6, 12, {100, 100, 0, 700}, 3, 0},
    {"Brelka 6, line 16: Veyra", CharacterBrelka, 6, 16, {100, 200, 0, 700}, 3, 0},
    {"Brelka 6, line 17: Veyra again", CharacterBrelka, 6, 17, {100, 200, 0, 700}, 2, 0},
    {"Brelka 6, line 18: the last", CharacterBrelka, 6, 18, {0, 200, 100, 700}, 1, 1},
    {"Sayle 0 after the clear", CharacterSayle, 0, 255, {0, 100, 100, 400}, 2, 0},
    {"Sayle 2 after the clear: nothing to say", CharacterSayle, 2, 255, {0, 100, 100, 500}, 0, 2},
    {"Sayle 6 after the clear: nothing to say", CharacterSayle, 6, 255, {0, 100, 100, 700}, 0, 2},
    {"Brelka 2 after the clear: nothing to say", CharacterBrelka, 2, 255, {0, 200, 100, 500}, 0, 2},
    {"Brelka 6 after the clear: nothing to say", CharacterBrelka, 6, 255, {0, 200, 100, 700}, 0, 2},
    {"Brelka 4 after the clear", CharacterBrelka, 4, 255, {0, 200, 100, 100}, 2, 0},
    {"extra stage before play, Sayle", CharacterSayle, 7, 0, {0, 0, Kept, Kept}, 0, 1},
    {"extra stage before play, Brelka", CharacterBrelka, 7, 0, {0, 0, Kept, Kept}, 0, 1},
    {"extra stage cleared, Sayle", CharacterSayle, 7, 255, {Kept, 100, Kept, Kept}, 0, 2},
    {"extra stage cleared, Brelka", CharacterBrelka, 7, 255, {Kept, 200, Kept, Kept}, 0, 2},
    {"Sayle 4: no script", CharacterSayle, 4, 0, {0, 0, Kept, Kept}, 0, 1},
    {"Sayle 4: no script, a later line", CharacterSayle, 4, 3, {Kept, 100, Kept, Kept}, 0, 1},
    {"Brelka 3: no script, cleared", CharacterBrelka, 3, 255, {Kept, 200, Kept, Kept}, 0, 2},
    {"any heroine but 0 is Brelka", 5, 1, 1, {0, 200, 0, 0}, 1, 0},
    {"a line past the last: nothing", CharacterSayle, 0, 9, {Kept, 100, Kept, Kept}, 0, 0},
    {"a line below 0: nothing", CharacterSayle, 0, -1, {Kept, 100, Kept, Kept}, 0, 0},
    {"line 254: nothing", CharacterBrelka, 6, 254, {Kept, 200, Kept, Kept}, 0, 0},
};

TEST_F(DialogueFrame, CellsRowsAndEndOfEachFrame) {
    for (const FrameCase &c : frameCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> drawn = Frame(c.heroine, c.stage, c.index);
        // Cells and dialogueEnd are checked before the row count, so a frame that draws the wrong
        // rows still reports both.
        EXPECT_EQ(CellsNow(), c.cells);
        EXPECT_EQ(dialogueEnd, c.dialogueEnd);
        ASSERT_EQ(drawn.size(), c.rows);
        // Frames that draw nothing skip Expected, which could not look up a stage that has no
        // script.
        if (c.rows > 0) {
            EXPECT_EQ(drawn, Expected(c.heroine, c.stage, c.index));
        }
    }
}

TEST_F(DialogueFrame, AThreeRowLinePutsItsThirdRowAt731) {
    std::vector<std::string> drawn = Frame(CharacterBrelka, 2, 9);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(drawn[0].starts_with("DrawText 129,667 "));
    EXPECT_TRUE(drawn[1].starts_with("DrawText 129,699 "));
    EXPECT_TRUE(drawn[2].starts_with("DrawText 129,731 "));

    KitClearCallLog();
    // A row handed straight to DrawDialogueRow at slot 2 also lands at y 731.
    DrawDialogueRow("\x82\xA0", 2);
    ASSERT_FALSE(KitCallLog().empty());
    EXPECT_EQ(KitCallLog().back(), "DrawText 129,731 \xE3\x81\x82");
}

TEST_F(DialogueFrame, AStageWithoutAScriptKeepsTheRightCellOfTheLastLineShown) {
    Frame(CharacterSayle, 3, 13);  // Sayle speaks, Brelka listens
    character = CharacterSayle;
    stage = 4;
    lineIndex = 0;
    RunDialogueScript();
    EXPECT_EQ(CellsNow(), (Cells{0, 0, 100, 200}));
    EXPECT_EQ(dialogueEnd, DialogueEndLastLine);
}

// The byte limit alone lets a row of full-width characters run under the right portrait, so
// every row is drawn where the scene draws it and must leave that cell's columns dark.
TEST_F(DialogueFrame, EveryRowEndsBeforeTheRightPortrait) {
    constexpr int RightPortraitX = 714;  // where the dialogue scene draws the opponent's cell
    // Draws a row at slot 0 on a cleared target. It reports whether any pixel from column 714 to
    // the screen's right edge, in the 32 rows from TextRowY, is lit.
    auto reachesThePortrait = [](const char *text) {
        ClearTarget();
        DrawDialogueRow(text, 0);
        for (int y = TextRowY; y < TextRowY + 32; y++)
            for (int x = RightPortraitX; x < KitScreenWidth; x++)
                if (KitReadPixel(x, y) != 0) return true;
        return false;
    };
    std::string widest;  // 33 full-width characters: 66 bytes, the most a row may hold
    while (widest.size() < size_t(DialogueRowBytes)) widest += "\x82\xA0";
    // The widest allowed row must trip the check, or a scan that never sees pixels would let every
    // script row pass.
    ASSERT_TRUE(reachesThePortrait(widest.c_str())) << "the scan must see a row that is too wide";

    for (int32_t s = 0; s < DialogueScriptCount; s++) {
        const DialogueScript &script = dialogueScripts[size_t(s)];
        std::vector<int32_t> indexes;
        for (int32_t l = 0; l < int32_t(script.lines.size()); l++) indexes.push_back(l);
        indexes.push_back(LinePostClear);
        // Walks each line's rows until DialogueRowText returns nullptr, the after-clear line
        // included.
        for (int32_t l : indexes)
            for (int32_t r = 0; DialogueRowText(s, l, r) != nullptr; r++)
                EXPECT_FALSE(reachesThePortrait(DialogueRowText(s, l, r))) << Label(s, l, r);
    }
}

}  // namespace
