// The running process: how it was started and where its program lies.
#pragma once

#include <string>

namespace plat {

// The whole command line, program path included, arguments joined by single spaces.
std::wstring CommandLineText();

// Full path of the running executable; empty when it cannot be found.
std::wstring ModuleFilePath();

}  // namespace plat
