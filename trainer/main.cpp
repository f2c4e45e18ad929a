/*
 * Program entry: returns whatever ProgramMain returns.
 */
#include "program.h"

int main()
{
    return ProgramMain();
}
