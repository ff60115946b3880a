// SPDX-License-Identifier: GPL-3.0-or-later
// Writes calc/powersoften.cpp on x86 with glibc (docs/architecture.md).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gnu/libc-version.h>

int main() {
    std::printf("// SPDX-License-Identifier: GPL-3.0-or-later\n"
                "// Written by tools/write_powersoften.cpp with glibc %s on x86-64: 10^k for\n"
                "// k <= 27 by repeated multiplication, powl(10, k) beyond. Do not edit.\n"
                "// clang-format off\n#include \"calc/powersoften.h\"\n\nnamespace kelvane {\n\n"
                "const std::array<ExtendedBits, 4097> libraryPowersOfTen = {{\n",
                gnu_get_libc_version());
    long double exact = 1;
    for (int k = 0; k <= 4096; ++k, exact *= 10) {
        const long double power = k <= 27 ? exact : powl(10, k);
        unsigned long long significand = 0;
        unsigned short signExponent = 0;
        std::memcpy(&significand, &power, 8);
        std::memcpy(&signExponent, reinterpret_cast<const char*>(&power) + 8, 2);
        std::printf("    {0x%04x, 0x%016llx},\n", signExponent, significand);
    }
    std::printf("}};\n\n} // namespace kelvane\n");
}
