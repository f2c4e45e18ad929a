/* Uses keytone as a program outside this project would: through the installed header and library. */
#include <keytone.h>
#include <stdio.h>

int main(void)
{
    /* Refusals and the idle keyer answer before any sound device is opened, so no device is needed. */
    int failures = 0;
    failures += SetSamplingFreq(0) != -1;
    failures += SetSamplingFreq(22050) != 0;
    failures += StartCW(650, 128, 125, "CQ", 100) != -2;
    failures += GenerateSineWave(650, 64, 0, 100) != -3;
    failures += StopCW() != -1;
    failures += GetState() != 0;
    if (failures != 0)
        fprintf(stderr, "%d unexpected results from keytone\n", failures);
    return failures != 0;
}
