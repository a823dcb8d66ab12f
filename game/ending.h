/*******************************************************************************************
 *
 *  ending.h - the ending pages: 26 pages of text over the ending picture, then two pictures
 *
 *  The text is read three lines a page from .\res\text.txt through the file layer's line
 *  reader, each page once, in the frame in which it first shows.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t EndingLineBytes = 256;    // one row's buffer, NUL included

extern int32_t endingImage;                 // the picture on screen during the ending
extern std::array<std::array<char, EndingLineBytes>, 3> endingLines;  // rows of the current page

void RunEndingPage(void);   // every ending frame: reads a new page's lines, draws picture and rows
