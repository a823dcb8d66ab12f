// painters.h - the painters of the sample pictures, one per kind of picture.
// Each paints a canvas of the picture's own size (made by WriteSamplePictures) and takes one
// number that picks the variant: the stage, the character, the digit, the frame set.
#pragma once

#include "tools/samples/canvas.h"

//------------------------------------------------------------------------------------------
// Characters (picture_characters.cpp)
//------------------------------------------------------------------------------------------
// Everyone who has a face, in the rows of the portrait sheet.
enum PortraitRow {
    PortraitNone = 0,
    PortraitSayle = 1,
    PortraitBrelka = 2,
    PortraitNocta = 3,
    PortraitGlimsy = 4,
    PortraitPupelle = 5,
    PortraitHollin = 6,
    PortraitVeyra = 7,
};

// A head and shoulders: centre of the head, head radius, speaking (mouth open, bright).
void DrawBust(Canvas &c, double cx, double cy, double radius, int who, bool speaking);
// A standing figure from head to feet, head centre and head radius.
void DrawFigure(Canvas &c, double cx, double cy, double radius, int who);
// A diamond kite, quartered in two colours, with its cross sticks: centre, half width, half height.
void DrawDiamondKite(Canvas &c, double cx, double cy, double halfWidth, double halfHeight, Colour a,
                     Colour b);

void PaintPortraitSheet(Canvas &c, int);     // image0: 2 x 8 cells of 100 x 100
void PaintPlayerSheet(Canvas &c, int);       // image2: 6 x 4 cells of 24 x 32
void PaintBoss(Canvas &c, int stageNumber);  // boss_N: the stage's opponent in a ring
void PaintSelectCharacters(Canvas &c, int);  // selectCHARA: two 1024-wide halves

//------------------------------------------------------------------------------------------
// Sprites and the side panel (picture_sprites.cpp)
//------------------------------------------------------------------------------------------
void PaintItemIcon(Canvas &c, int);          // image5
void PaintItemPicture(Canvas &c, int type);  // item0..2 for types 1..3
void PaintDigit(Canvas &c, int digit);       // 0..9
void PaintDecimalPoint(Canvas &c, int);      // ten
void PaintPercentSign(Canvas &c, int);       // per
void PaintSecondsSign(Canvas &c, int);       // sec
void PaintStar(Canvas &c, int speed);        // b_star (0) and r_star (1)
void PaintPanelLabel(Canvas &c, int label);  // sys0..5
void PaintEnemy(Canvas &c, int kind);        // enemy0..3
void PaintBullet(Canvas &c, int kind);       // bullet0..10

//------------------------------------------------------------------------------------------
// Stage pictures (picture_stages.cpp)
//------------------------------------------------------------------------------------------
// A tower mill standing on ground y, its hub 150 x scale above; a turning one has its sails at
// the angle turn (radians) and their sweep behind them, a still one stands square.
void DrawWindmill(Canvas &c, double x, double ground, double scale, double turn, Colour tower,
                  Colour sail, bool windy);
// Each stage is one district of the city.
void PaintStageStill(Canvas &c, int stageNumber);  // 0N-a: unclaimed cells: grey and still
void PaintStageAlive(Canvas &c, int stageNumber);  // 0N-s: claimed cells: the wind back

//------------------------------------------------------------------------------------------
// Screens (picture_screens.cpp)
//------------------------------------------------------------------------------------------
void PaintMessageWindow(Canvas &c, int);     // image1
void PaintContinueOverlay(Canvas &c, int);   // image3
void PaintContinueBox(Canvas &c, int);       // image4
void PaintYesNo(Canvas &c, int);             // yn
void PaintTitle(Canvas &c, int);             // title
void PaintTitleMenu(Canvas &c, int);         // title2
void PaintSelectBackground(Canvas &c, int);  // selectBG
void PaintEnding(Canvas &c, int page);       // ending (0), ending_staff (1), ending_clear (2)
