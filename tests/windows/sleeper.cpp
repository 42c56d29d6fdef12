// A program that does nothing until it is stopped, started by the tests under the names of
// other programs.
#include <windows.h>

int main() {
    Sleep(120000);
    return 0;
}
