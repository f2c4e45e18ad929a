#include <cstdio>

int main()
{
    std::puts("cw_velmo: the windows are not built yet.");
    return 0;
}
