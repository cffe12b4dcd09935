// SPDX-License-Identifier: MIT
// A garden plan of two sheets that link to each other: a title sheet
// with a shadowed heading, and a bullet sheet whose lines change type and
// colour. Shared by the suites that read it.
#pragma once

inline constexpr char kGardenPlan[] =
    "title Garden plan\n"
    "size 600,400\n"
    "sheet 1\n"
    "next 2\n"
    "line Garden plan\n"
    "font Tms Rmn\n"
    "point 24\n"
    "colour darkblue\n"
    "fx S\n"
    "line Spring\n"
    "point 14\n"
    "colour black\n"
    "fx none\n"
    "sheet 2\n"
    "mode bullets\n"
    "next 1\n"
    "line Beds\n"
    "align L\n"
    "type B\n"
    "line Paths\n"
    "type normal\n"
    "line Pond\n"
    "colour red\n";
