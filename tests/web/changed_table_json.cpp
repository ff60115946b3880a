// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the changed test table as the page's build reads a table, so that a
// browser test can build a page from it.
#include "tests/support/changedtable.h"
#include "window/table.h"

#include <iostream>

int main() {
    std::cout << kelvane::tableJson(kelvane::testing::changedTable());
    return std::cout.good() ? 0 : 1;
}
