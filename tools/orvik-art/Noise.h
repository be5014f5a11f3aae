#pragma once

#include <cstdint>

namespace orvik::art {

// Value noise on an integer lattice, hashed rather than tabled so that any coordinate works.
// Every result lies in [0, 1].
double noise1(double x, std::uint32_t seed);
double noise2(double x, double y, std::uint32_t seed);

// Sums of octaves, each at twice the frequency and `gain` times the weight of the one before,
// scaled back into [0, 1].
double fbm1(double x, int octaves, double gain, std::uint32_t seed);
double fbm2(double x, double y, int octaves, double gain, std::uint32_t seed);

// Like fbm1, but each octave folded about its middle, which turns soft hills into sharp crests.
double ridged1(double x, int octaves, double gain, std::uint32_t seed);
double ridged2(double x, double y, int octaves, double gain, std::uint32_t seed);

} // namespace orvik::art
