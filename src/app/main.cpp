// The program's entry. The application object is built during static initialisation, before
// main runs, and torn down after it returns, which stops the download workers.
#include "app/Entry.h"
#include "app/GlobalModule.h"

// Its run count is written once the login page has been asked for.
CGlobalModule g_module(CGlobalModule::RunCountWrite::WhenSaved);

int main() { return ClientMain(); }
