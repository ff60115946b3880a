# SPDX-License-Identifier: GPL-3.0-or-later
# What the desktop build and the browser edition's core share. Include after
# project() and after setting KELVANE_WERROR.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The calculation relies on extended precision and on exact operation order:
# never contract a*b+c into a fused multiply-add, never fast-math.
add_compile_options(-Wall -Wextra -pedantic -ffp-contract=off -fno-fast-math)
if(KELVANE_WERROR)
  add_compile_options(-Werror)
endif()

# The window title (and the browser page's) names major and minor version.
set(KELVANE_WINDOW_TITLE "Kelvane V${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
