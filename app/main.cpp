// Range Day's executable: reads the command line and runs the game.
#include <cstdio>

int main() {
    std::puts("Range Day");
    return 0;
}
