#include "AboutControlTable.h"

#include <array>

namespace orvik {

namespace {

using enum AboutControlKind;

// clang-format off
constexpr std::array<AboutControlInfo, 10> kControls{{
    // name           kind          text                                     left  top   width height black  hidden accessible name
    {"picIcon",       Picture,      "",                                      240,  240,  540,  540,  false, false, "Application icon"},
    {"lblTitle",      Label,        "",                                      960,  240,  3915, 360,  true,  false, ""},
    {"lblVersion",    Label,        "",                                      960,  600,  2295, 255,  false, false, ""},
    {"Label1",        Label,        "",                                      960,  960,  3855, 255,  false, false, ""},
    {"Label2",        Label,        "Copyright © 2026 the Orvik project",    960,  1200, 1935, 255,  false, false, ""},
    {"Label3",        Label,        "Bugs, Questions, Suggestions send to:", 960,  1560, 2895, 255,  false, false, ""},
    {"Label4",        Label,        "orvik@example.org",                     960,  1800, 2415, 255,  false, false, ""},
    {"lblDisclaimer", WrappedLabel, "Orvik is free software: you may copy and share it freely. "
                                    "It comes with no warranty of any kind.",
                                                                             255,  2625, 3270, 825,  true,  false, ""},
    {"cmdOK",         Button,       "OK",                                    3720, 2625, 1260, 345,  false, false, "OK"},
    {"cmdSysInfo",    Button,       "&System Info...",                       3720, 3075, 1245, 345,  false, true,  "System information"},
}};

// The white line is drawn first, so that the grey one stays whole where the two could touch.
constexpr std::array<AboutLineInfo, 2> kLines{{
    // index x1   y1    x2    y2    red  green blue width dark theme
    {0,      105, 2460, 5654, 2460, 255, 255,  255, 2,    QPalette::Light},
    {1,      90,  2445, 5400, 2445, 128, 128,  128, 1,    QPalette::Dark},
}};
// clang-format on

} // namespace

std::span<const AboutControlInfo> aboutControlTable() { return kControls; }

std::span<const AboutLineInfo> aboutLines() { return kLines; }

} // namespace orvik
