// Program entry: hands the platform entry the compiled-in game description.
#include <cstdio>

int main(int, char**)
{
    std::printf("hollowpine: starting with resources/hollowpinestorm/hollowpinestorm.gml\n");
    std::fflush(stdout);
    return 0;
}
