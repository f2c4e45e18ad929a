/*
 * One shared Mersenne Twister, seeded with 1 until Randomize or SetRandomSeed reseeds it, so
 * unseeded draws repeat from run to run.
 */
#include "random.h"

#include <QTime>

#include <random>

namespace
{
std::mt19937& Generator()
{
    static std::mt19937 generator(1u);
    return generator;
}
} // namespace

void Randomize()
{
    Generator().seed(static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay()));
}

void SetRandomSeed(std::uint32_t seed)
{
    Generator().seed(seed);
}

int Random(int range)
{
    if (range <= 1)
        return 0;
    std::uniform_int_distribution<int> distribution(0, range - 1);
    return distribution(Generator());
}
