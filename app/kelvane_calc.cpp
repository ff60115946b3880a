// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc: the recalculation of the window from a command line.
#include "app/calccli.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kelvane::cli::runCalculator(args, STDOUT_FILENO, std::cerr);
}
