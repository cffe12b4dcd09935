// SPDX-License-Identifier: MIT
// Icon 1, the program icon: a presentation easel, a white board with a black
// frame and lines of writing on three legs, and at the left a small figure
// that reaches to the board.
#pragma once

#include "resources/ids.h"
#include "resources/picture.h"

// clang-format off
inline constexpr PictureRows kEaselPicture = {
    "................................",
    "....................#...........",
    "...................###..........",
    "..........#####################.",
    "..........#ooooooooooooooooooo#.",
    "..........#ooooooooooooooooooo#.",
    "..........#oo############ooooo#.",
    "..........#ooooooooooooooooooo#.",
    "..###.....#ooooooooooooooooooo#.",
    ".#####....#oo###############oo#.",
    ".#####...##ooooooooooooooooooo#.",
    ".#####..#.#ooooooooooooooooooo#.",
    "..###..#..#oo#########o##ooooo#.",
    "..###.#...#ooooooooooooooooooo#.",
    ".#####....#ooooooooooooooooooo#.",
    ".####.....#oo##############ooo#.",
    ".####.....#ooooooooooooooooooo#.",
    "#.###.....#ooooooooooooooooooo#.",
    "#.###.....#ooooooooooooooooooo#.",
    "#.###.....#####################.",
    "..###....#######################",
    "..###.........#.....#.....#.....",
    "...#.........#......#......#....",
    "..#.#........#......#......#....",
    "..#.#........#......#......#....",
    "..#.#........#......#......#....",
    "..#.#.......#.......#.......#...",
    ".#...#......#.......#.......#...",
    ".#...#......#.......#.......#...",
    ".#...#......#.......#.......#...",
    ".#...#.....#.................#..",
    "##...##....#.................#..",
};
// clang-format on

inline constexpr PointerTemplate kProgramIcon =
    MakePointerTemplate(kProgramIconId, "IC", 16, 16, kEaselPicture);
