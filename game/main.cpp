// main.cpp - the program's start: reaches WinMain as the run-time would.
#include "game/startup.h"

int main(int, char **) { return WinMain(nullptr, nullptr, nullptr, 1); }
