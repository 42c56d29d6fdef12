/*
 * Reports whether the text occurs anywhere in the process's command line.
 */
#include "base/CommandLine.h"

#include "platform/process_identity.h"

bool HasSwitch(const std::wstring& switchText) {
    return plat::CommandLineText().find(switchText) != std::wstring::npos;
}
