#ifndef COMMON_RANDOM_H
#define COMMON_RANDOM_H

#include <cstdint>

// The program's one pseudo-random generator.
void Randomize();                       // seeds from the time of day; start-up calls it once
void SetRandomSeed(std::uint32_t seed); // tests make draws repeatable with it
int Random(int range);                  // 0 .. range - 1; 0 when range is 1 or less

#endif
